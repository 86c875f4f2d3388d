// The embedded workbook library.
