#pragma once

class QCoreApplication;

// Qt's own Italian texts for the standard dialogs and buttons ("Sì", "No", "Annulla").
// Missing translation files leave the English texts; nothing is reported.
void installItalianTranslations(QCoreApplication &app);
