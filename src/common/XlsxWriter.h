#pragma once
#include <xlsxwriter.h>

// The workbook writer's functions the .xlsx export calls, handed over by the writer's
// module (common/xlsx) as the library's own: the library is loaded at the first export.
struct XlsxWriterCalls {
    decltype(&workbook_new_opt) workbookNew;
    decltype(&workbook_add_worksheet) addWorksheet;
    decltype(&workbook_add_format) addFormat;
    decltype(&format_set_num_format) setNumFormat;
    decltype(&format_set_align) setAlign;
    decltype(&format_set_bold) setBold;
    decltype(&worksheet_set_column) setColumn;
    decltype(&worksheet_write_string) writeString;
    decltype(&workbook_close) close;
    decltype(&lxw_strerror) errorText;
};

// The module's one export.
extern "C" {
using XlsxWriterEntry = const XlsxWriterCalls *(*)();
}
inline constexpr char xlsxWriterModule[] = "cucivo_xlsx";
inline constexpr char xlsxWriterEntry[] = "cucivoXlsxWriter";
