/* Reference for the XLSX benchmark: libxlsxwriter in constant-memory mode
   writes the same rows x columns of inline strings as our writer.
   Usage: xlsxwriter_reference <file> <rows> <columns> */
#include <stdio.h>
#include <stdlib.h>
#include <xlsxwriter.h>

int main(int argc, char **argv) {
  if (argc != 4) return 2;
  const int rows = atoi(argv[2]), columns = atoi(argv[3]);
  lxw_workbook_options options = {.constant_memory = LXW_TRUE, .tmpdir = NULL};
  lxw_workbook *workbook = workbook_new_opt(argv[1], &options);
  if (!workbook) return 1;
  lxw_worksheet *sheet = workbook_add_worksheet(workbook, "File List");
  char text[64];
  for (int r = 0; r < rows; ++r)
    for (int c = 0; c < columns; ++c) {
      snprintf(text, sizeof text, "entry %d field %d.txt", r, c);
      worksheet_write_string(sheet, (lxw_row_t)r, (lxw_col_t)c, text, NULL);
    }
  return workbook_close(workbook) == LXW_NO_ERROR ? 0 : 1;
}
