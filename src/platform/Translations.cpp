/*
 * Loads Qt's own Italian texts, whatever the system's language, and installs them in the
 * application.
 */
#include "platform/Translations.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

void installItalianTranslations(QCoreApplication &app)
{
    const QString folder = QLibraryInfo::path(QLibraryInfo::TranslationsPath);
    const QLocale italian(QLocale::Italian, QLocale::Italy);
    // The translator must outlive this call: installTranslator() does not take ownership, so the
    // application, as parent, frees it.
    auto *translator = new QTranslator(&app);
    if (translator->load(italian, QStringLiteral("qtbase"), QStringLiteral("_"), folder))
        app.installTranslator(translator);
    else
        delete translator;
}
