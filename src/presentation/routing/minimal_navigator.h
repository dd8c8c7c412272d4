#pragma once

#include <QObject>
#include <QPointer>
#include <QString>

class QStackedWidget;
class QWidget;

namespace qv {

class AuthController;

// A small stand-in for the application's router: shows one page at a time in
// the main window's page stack, for the start screen ("/"), the login, the
// point-terminal setup, the password screens and one placeholder page for
// everything behind the login. It keeps logged-out users on the public pages
// and moves a user who has just logged in to the start route, re-checking the
// current location whenever the session changes. Screens ask for locations
// through their navigationRequested signal.
class MinimalNavigator : public QObject {
    Q_OBJECT
public:
    static inline const QString kSignedInPageName = QStringLiteral("signedInPlaceholderPage");
    static inline const QString kLogoutLabel = QStringLiteral("Sair");

    explicit MinimalNavigator(QStackedWidget *pages, QObject *parent = nullptr);
    ~MinimalNavigator() override;

    // Shows the location (a path with an optional query), after the redirect.
    void go(const QString &location);

    QString currentLocation() const { return m_location; }
    QWidget *currentPage() const { return m_page; }

    // Where the location leads for the current session; empty to stay. A
    // location behind the login asked for while logged out is kept as the
    // pending route; a user at the start or login page takes it.
    QString redirect(const QString &location) const;

Q_SIGNALS:
    void locationChanged(const QString &location);

private:
    QWidget *buildPage(const QString &location);
    void show(const QString &location, QWidget *page);
    void sessionChanged();

    QPointer<QStackedWidget> m_pages;
    QPointer<AuthController> m_auth;
    QPointer<QWidget> m_page;
    QString m_location;
    bool m_navigating = false;
};

}  // namespace qv
