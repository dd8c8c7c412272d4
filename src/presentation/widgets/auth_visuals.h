#pragma once

#include <QColor>
#include <QPushButton>
#include <QWidget>

#include <optional>

class QLabel;
class QVBoxLayout;

namespace qv {

class QuarvProgressRing;

// The brand's colours on the dark green pages.
namespace authpalette {
inline const QColor kBrightGreen = QColor(0x43, 0xE9, 0x7B);
inline const QColor kButtonGreen = QColor(0x2B, 0xB9, 0x68);
inline const QColor kDarkGreen = QColor(0x0E, 0x18, 0x14);
inline const QColor kMidGreen = QColor(0x15, 0x28, 0x20);
inline const QColor kLightGreen = QColor(0x1E, 0x3A, 0x2C);
inline const QColor kPaleGreen = QColor(0xB8, 0xD9, 0xC8);
inline const QColor kErrorRed = QColor(0xFF, 0x8A, 0x80);
inline const QColor kLightOrange = QColor(0xFF, 0xB7, 0x4D);
inline const QColor kOrange = QColor(0xFB, 0x8C, 0x00);
}  // namespace authpalette

// "Quarv" in bright green followed by "ex_" in white, large and extra bold.
QLabel *makeBrandTitle(QWidget *parent, int pixelSize = 40);

// The full-window dark green background: a diagonal gradient from the top left
// to the bottom right under a faint light-green glow.
class AuthPageBackground : public QWidget {
    Q_OBJECT
public:
    explicit AuthPageBackground(QWidget *parent = nullptr);

protected:
    void paintEvent(QPaintEvent *event) override;
};

// The filled bright-green main button with black text; while busy it is
// disabled and shows a small progress ring instead of its label.
class AuthPrimaryButton : public QPushButton {
    Q_OBJECT
public:
    explicit AuthPrimaryButton(const QString &label, QWidget *parent = nullptr);
    void setBusy(bool busy);
    bool isBusy() const { return m_busy; }
    QString label() const { return m_label; }

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    QString m_label;
    QuarvProgressRing *m_ring = nullptr;
    bool m_busy = false;
};

// A flat text button in bright green (the way back to the login, say).
QPushButton *makeAuthTextButton(const QString &label, QWidget *parent);

// Style of the filled dark-green input fields, with a bright green border when focused.
QString authFieldStyleSheet();

// The column of the password screens on their page: at most 440 wide, centred
// and scrolling, holding the brand title, the screen's title in white and its
// lead text in pale green. Answers the layout the screen's content goes into.
QVBoxLayout *buildPortalColumn(AuthPageBackground *page, const QString &title, const QString &lead);

// A text line of the password screens: light red for errors, bright green for
// successes, hidden while empty.
QLabel *makePortalMessage(QWidget *parent, bool success);
void setPortalMessage(QLabel *label, const std::optional<QString> &text);

// The foot of a password screen's form: its error and success lines, the
// primary button and the flat way back, added to `layout` in that order. The
// widgets are named "<prefix>ErrorText", "<prefix>SuccessText",
// "<prefix><primaryName>" and "<prefix><backName>".
struct PortalFormFooter {
    QLabel *errorLabel = nullptr;
    QLabel *successLabel = nullptr;
    AuthPrimaryButton *primaryButton = nullptr;
    QPushButton *backButton = nullptr;
};
PortalFormFooter addPortalFormFooter(QVBoxLayout *layout, QWidget *parent, const QString &prefix,
                                     const QString &primaryLabel, const QString &primaryName,
                                     const QString &backLabel, const QString &backName);

}  // namespace qv
