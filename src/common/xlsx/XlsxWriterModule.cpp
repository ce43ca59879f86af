// The workbook writer's module: libxlsxwriter and the zip library it brings are loaded
// with it, at the first .xlsx export, never while the program starts.
#include "common/XlsxWriter.h"

extern "C" __attribute__((visibility("default"))) const XlsxWriterCalls *cucivoXlsxWriter()
{
    static const XlsxWriterCalls calls{
        workbook_new_opt, workbook_add_worksheet, workbook_add_format,    format_set_num_format, format_set_align,
        format_set_bold,  worksheet_set_column,   worksheet_write_string, workbook_close,        lxw_strerror};
    return &calls;
}
