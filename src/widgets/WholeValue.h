#pragma once

class QLineEdit;

// Keeps a field's whole value in view (a fixed-length code the user must check):
// when the text is wider than the field, its font gets smaller until it fits (not
// below 7 points); a shorter text gets the field's own font back. Call it after the
// field's font is set.
void showWholeValue(QLineEdit *field);
