#pragma once

#include <QString>
#include <QWidget>

class QLabel;

namespace qv {

struct RouteMatch;

// The page of a shell route whose feature is not in this version yet: the
// feature's name and a short notice. Where the shell draws no app bar (the
// operations area under "/sales") the page carries its own "Menu" button so the
// drawer stays reachable.
class FeatureUnavailablePage : public QWidget {
    Q_OBJECT
public:
    static inline const QString kMessage =
        QStringLiteral("Este recurso ainda não está disponível nesta versão do Quarvex_.");

    explicit FeatureUnavailablePage(QString featureTitle, bool withMenuButton = false, QWidget *parent = nullptr);

    // The page for a route of the shell, named like the route's app bar title.
    static FeatureUnavailablePage *forRoute(const RouteMatch &match);

    const QString &featureTitle() const { return m_title; }
    bool hasMenuButton() const { return m_hasMenuButton; }

private:
    QString m_title;
    bool m_hasMenuButton = false;
};

}  // namespace qv
