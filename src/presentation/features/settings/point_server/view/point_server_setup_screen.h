#pragma once

#include <QWidget>

#include <qcoro/qcorotask.h>

class QLabel;
class QLineEdit;
class QPushButton;

namespace qv {

class ClockTimer;

// Lets a point terminal store the network address of the main computer, then
// goes on to the login.
class PointServerSetupScreen : public QWidget {
    Q_OBJECT
public:
    explicit PointServerSetupScreen(QWidget *parent = nullptr);

    bool isSaving() const { return m_saving; }

Q_SIGNALS:
    // Asks the navigation to show another route ("/login" once saved).
    void navigationRequested(const QString &location);

protected:
    void showEvent(QShowEvent *event) override;
    bool event(QEvent *event) override;

private:
    QCoro::Task<> loadInitialConfig();
    QCoro::Task<> saveAndContinue();
    void setSaving(bool saving);
    void updateSaveButton();
    void updateTitleBar();
    bool isInsideShell() const;

    QWidget *m_titleBar = nullptr;
    QLineEdit *m_hostField = nullptr;
    QLineEdit *m_portField = nullptr;
    QPushButton *m_saveButton = nullptr;
    ClockTimer *m_spinTimer = nullptr;
    int m_spinAngle = 0;
    bool m_saving = false;
};

}  // namespace qv
