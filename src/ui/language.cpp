#include "ui/language.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QList>
#include <QPointer>
#include <QTranslator>

#include <utility>

// Outside the namespace: the resource's init function is a global symbol. The
// call also keeps the resource's object file in the static library's link.
static void initTranslations() {
    Q_INIT_RESOURCE(quillbox_translations);
}

namespace quillbox::ui {

namespace {

QString& installed() {
    static QString name = QStringLiteral("en");
    return name;
}

QList<QPointer<QTranslator>>& translators() {
    static QList<QPointer<QTranslator>> all;
    return all;
}

void install(QTranslator* translator) {
    QCoreApplication::installTranslator(translator);
    translators().append(translator);
}

} // namespace

QString loadLanguage(const QLocale& locale) {
    static const bool registered = (initTranslations(), true);
    Q_UNUSED(registered);
    unloadLanguage();
    // Parented to the application: they stay installed while it runs.
    auto* own = new QTranslator(QCoreApplication::instance());
    const QString folder = QStringLiteral(":/quillbox/translations");
    // English is the source language; its file supplies the plural forms.
    if (!own->load(locale, QStringLiteral("quillbox"), QStringLiteral("_"), folder)) {
        (void)own->load(QStringLiteral("quillbox_en"), folder);
    }
    install(own);
    const QString language = own->language().section(QLatin1Char('_'), 0, 0);
    installed() = language.isEmpty() ? QStringLiteral("en") : language;

    if (installed() != QLatin1String("en")) {
        auto* qt = new QTranslator(QCoreApplication::instance());
        if (qt->load(QLocale(installed()), QStringLiteral("qtbase"), QStringLiteral("_"),
                     QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
            install(qt);
        } else {
            delete qt;
        }
    }
    return installed();
}

void unloadLanguage() {
    for (const QPointer<QTranslator>& translator : std::exchange(translators(), {})) {
        if (translator) {
            QCoreApplication::removeTranslator(translator);
            delete translator;
        }
    }
    installed() = QStringLiteral("en");
}

QString language() {
    return installed();
}

} // namespace quillbox::ui
