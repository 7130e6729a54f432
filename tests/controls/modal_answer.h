#pragma once
// Answers the next modal dialog from a timer, so that a test can call a
// function that blocks in a modal loop without a person.
#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QTimer>
#include <QWidget>
#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace testutil {

// Polls until a modal widget is active, then hands it to the action once.
// Gives up after about five seconds, closing whatever is modal then.
inline void AnswerNextModal(std::function<void(QWidget *)> action) {
  // A child of the application, so that it goes with it at the latest.
  auto *timer = new QTimer(qApp);
  auto tries = std::make_shared<int>(0);
  timer->setInterval(10);
  QObject::connect(timer, &QTimer::timeout, [timer, tries, action] {
    QWidget *modal = QApplication::activeModalWidget();
    if (!modal && ++*tries < 500) return;
    timer->stop();
    if (modal) action(modal);
    timer->deleteLater();
  });
  timer->start();
}

// The button of the dialog whose caption is the text.
inline QAbstractButton *ButtonWithText(QWidget *dialog, const QString &text) {
  for (auto *button : dialog->findChildren<QAbstractButton *>())
    if (button->text() == text) return button;
  return nullptr;
}

// A dialog without that button fails the test and is closed, so that the
// modal loop that shows it ends instead of waiting for a person.
inline void ClickButton(QWidget *dialog, const QString &text) {
  if (QAbstractButton *button = ButtonWithText(dialog, text)) {
    button->click();
    return;
  }
  ADD_FAILURE() << "no button \"" << text.toStdString() << "\" in " << dialog->metaObject()->className() << " \""
                << dialog->windowTitle().toStdString() << "\"";
  if (auto *modal = qobject_cast<QDialog *>(dialog))
    modal->reject();
  else
    dialog->close();
}

} // namespace testutil
