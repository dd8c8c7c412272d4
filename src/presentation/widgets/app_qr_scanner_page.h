#pragma once

#include "presentation/widgets/dialog/quarv_dialog.h"

#include <QPlainTextEdit>
#include <QWidget>

#include <qcoro/qcorotask.h>

#include <optional>

class QAbstractButton;
class QToolButton;

namespace qv {

// The code field of the scanner page: one line that wraps and grows up to four;
// Enter submits instead of breaking the line.
class AppQrCodeField : public QPlainTextEdit {
    Q_OBJECT
public:
    explicit AppQrCodeField(QWidget *parent = nullptr);
    int visibleLines() const { return m_lines; }

Q_SIGNALS:
    void submitted();

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void insertFromMimeData(const QMimeData *source) override;

private:
    void fitHeight();

    QWidget *m_icon = nullptr;
    int m_lines = 1;
};

// A full page that reads one code: the QR of a printed receipt from a USB
// reader that types like a keyboard and ends with Enter, or a code typed by hand.
class AppQrScannerPage : public QWidget, public QuarvScreenAdaptive {
    Q_OBJECT
public:
    explicit AppQrScannerPage(QString title = QStringLiteral("Ler QR Code"),
                              QString fieldLabel = QStringLiteral("Código"), QWidget *parent = nullptr);
    ~AppQrScannerPage() override;

    // Opens the page over the application's root window and completes with the
    // code read, or nothing when the user leaves without one. Only when the page
    // cannot be opened is the code asked for in a small dialog instead.
    static QCoro::Task<std::optional<QString>> scan(QWidget *context);

    const QString &title() const { return m_title; }
    AppQrCodeField *codeField() const { return m_field; }
    QAbstractButton *confirmButton() const { return m_confirm; }
    QToolButton *backButton() const { return m_back; }

    // Closes the page with the trimmed code; does nothing while it is blank.
    void submit();
    // Closes the page with nothing.
    void goBack();

    void adaptToScreen(const QuarvScreenMetrics &metrics) override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    friend struct AppQrScannerPageTestAccess;

    static QCoro::Task<std::optional<QString>> askManualCode(QWidget *context);

    QString m_title;
    QString m_fieldLabel;
    AppQrCodeField *m_field = nullptr;
    QAbstractButton *m_confirm = nullptr;
    QToolButton *m_back = nullptr;
};

}  // namespace qv
