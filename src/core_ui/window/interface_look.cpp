#include "core_ui/window/interface_look.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QDir>
#include <QFont>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

namespace qv {

QStringList interfaceFaceFamilies(const QString &platformDefault) {
    QStringList families{QString::fromLatin1(kInterfaceFaceFamily), QStringLiteral("Arial")};
    if (!platformDefault.isEmpty() && !families.contains(platformDefault, Qt::CaseInsensitive)) {
        families << platformDefault;
    }
    return families;
}

void applyInterfaceFace() {
    QFont font = QGuiApplication::font();
    const QString platformDefault = font.family();
    font.setFamilies(interfaceFaceFamilies(platformDefault));
    font.setStyleHint(QFont::SansSerif);
    QGuiApplication::setFont(font);
}

bool installToolkitTranslations(QCoreApplication *application) {
    if (!application) {
        return false;
    }
    const QLocale portuguese(QLocale::Portuguese, QLocale::Brazil);
    const QStringList folders{QLibraryInfo::path(QLibraryInfo::TranslationsPath),
                              QDir(QCoreApplication::applicationDirPath()).absoluteFilePath(QStringLiteral("translations"))};
    for (const QString &folder : folders) {
        auto *translator = new QTranslator(application);
        if (translator->load(portuguese, QStringLiteral("qtbase"), QStringLiteral("_"), folder) &&
            QCoreApplication::installTranslator(translator)) {
            return true;
        }
        delete translator;
    }
    return false;
}

}  // namespace qv
