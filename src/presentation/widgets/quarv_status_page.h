#pragma once

#include <QColor>
#include <QFont>
#include <QIcon>
#include <QMargins>
#include <QString>
#include <QWidget>

#include <optional>

class QLabel;
class QProgressBar;
class QPushButton;
class QBoxLayout;
class QStackedLayout;

namespace qv {

// What stands for work in progress on a loading page.
enum class QuarvStatusBusy {
    bar,   // an indeterminate bar without text
    ring,  // a turning QuarvProgressRing
};

// How a status page sets out its parts.
enum class QuarvStatusArrangement {
    // Centred in the page, one under the other, what a screen shows in place
    // of its content.
    column,
    // One line, the text taking the width and its button at the right, with
    // no margins unless given: a failure shown over content that stays.
    row,
};

// The texts and looks of a status page. Each screen passes its own texts; the
// looks default to the plain page most screens draw (a centred, word-wrapped
// plain-text line and a push button under it, the style's margins and spacing).
struct QuarvStatusPageOptions {
    static inline const QString kRetryLabel = QStringLiteral("Tentar novamente");

    // The page's own name, and the names tests find its parts by.
    QString objectName;
    QString iconObjectName;
    QString titleObjectName;
    QString messageObjectName;
    QString retryObjectName;
    QString emptyObjectName;
    QString emptyActionObjectName;
    QString busyObjectName;

    // Error: an optional icon (its pixmap set by the screen) and title over the
    // message, and the retry button (none when showRetry is false). The title
    // is there when it has a text or a name.
    bool showIcon = false;
    QString title;
    QString message;
    QString retryLabel = kRetryLabel;
    bool showRetry = true;
    QIcon retryIcon;

    // Empty: its text and an optional button under it (none without a label).
    QString emptyText;
    QString emptyActionLabel;
    QIcon emptyActionIcon;

    // Loading: an optional line over the busy indicator (under it with
    // loadingTextBelow, after loadingTextGap). The line is there when it has a
    // text, or from the start with showLoadingText (a text the screen sets).
    QString loadingText;
    bool showLoadingText = false;
    bool loadingTextBelow = false;
    int loadingTextGap = 0;
    bool wrapLoading = false;
    QuarvStatusBusy busy = QuarvStatusBusy::bar;
    int ringDiameter = 36;
    QColor busyColor;  // the ring's; the theme's primary colour when invalid
    // The bar: centred at most barWidth wide (exactly, with barWidthFixed), or
    // the page's whole width when barWidth is 0; of its own height unless
    // barHeight is given. It turns without end unless barMaximum is given: it
    // then shows setProgress()'s value out of it.
    int barWidth = 160;
    bool barWidthFixed = false;
    int barHeight = 0;
    int barMaximum = 0;

    // The look of the texts; the label's own font and colour when unset.
    std::optional<QFont> titleFont;
    std::optional<QFont> messageFont;
    // The message's alignment, and the retry's in a column; centred (the
    // message at the left in a row) when unset.
    std::optional<Qt::Alignment> messageAlignment;
    std::optional<Qt::Alignment> retryAlignment;
    int messagePixelSize = 0;  // the label's own font at this pixel size
    QColor messageColor;
    QColor emptyColor;
    bool wrapMessage = true;
    bool wrapEmpty = false;

    // The buttons' autoDefault (what Enter does on them inside a dialog);
    // Qt's own choice when unset.
    std::optional<bool> buttonsAutoDefault;
    // Vertical gaps before the title, the message and the button of the error
    // page (after the icon, the title and the message).
    int gapAfterIcon = 0;
    int gapAfterTitle = 0;
    int gapBeforeButton = 0;
    QuarvStatusArrangement arrangement = QuarvStatusArrangement::column;
    // A column stands centred between stretches; without centreColumn it
    // starts at the top and its parts share the height as a plain column's do.
    bool centreColumn = true;
    // A row's text takes the width; with centreRow the text and its button
    // keep their own widths, centred between stretches.
    bool centreRow = false;
    // The columns' margins and spacing; the style's when unset, but none for
    // a row unless rowStyleMargins.
    std::optional<QMargins> margins;
    std::optional<int> spacing;
    bool rowStyleMargins = false;
    // A filled background (a card); none when invalid. The fill is drawn by a
    // style sheet on the page's objectName, with fillRadius as its
    // border-radius.
    QColor fill;
    int fillRadius = 0;
};

// What a screen or tab shows in place of its content while it loads, when its
// load failed (a message with "Tentar novamente", which asks for the load again)
// or when there is nothing to show. A screen may keep one page and move it
// between the states, or keep one page per state in its own stack.
//
// A page in the content state shows nothing of its own and hides itself; any
// other state shows it. The retry button asks once per click, and only while
// the error is shown: a click while the page loads asks for nothing.
//
// Used by the loading, failure and empty pages of the materials, clients,
// client profile and score, fiscal issuer, finance summary and performance,
// stock audit, access profiles, orders, offline settings and sync, and the
// recovered products' tabs; the splash's failure page; the saved PIX search,
// the payee pickers' and the purchase finalization's failed searches; the
// failure lines over the order flow, client analysis, filtered quantities,
// stock list, supplies tabs, materials list and orders' next page; the
// failure cards of the user lists; the cash desk's payee picker; and
// centredBusyPage().
class QuarvStatusPage : public QWidget {
    Q_OBJECT
public:
    enum class State { loading, error, empty, content };

    // A page in the content state starts hidden. A page kept in a stack of
    // its owner's never goes to the content state: its owner's stack shows it.
    QuarvStatusPage(State initial, QuarvStatusPageOptions options, QWidget *parent = nullptr);

    State state() const { return m_state; }
    void setState(State state);
    void showLoading() { setState(State::loading); }
    // Shows the error with the message, or with the message it already has
    // when none is given.
    void showError(const QString &message = QString());
    void showEmpty() { setState(State::empty); }

    void setTitle(const QString &title);
    void setMessage(const QString &message);
    void setEmptyText(const QString &text);
    void setLoadingText(const QString &text);
    // The determinate bar's value (see barMaximum).
    void setProgress(int value);

    // The parts, built on first use, so a screen can name or style them as
    // it always has.
    QLabel *iconLabel();
    QLabel *titleLabel();
    QLabel *messageLabel();
    QPushButton *retryButton();
    QLabel *emptyLabel();
    QPushButton *emptyActionButton();
    QLabel *loadingLabel();
    QWidget *busyIndicator();
    // The loading bar; none with the ring.
    QProgressBar *progressBar();

    // Adds a widget at the end of a state's column (another button under the
    // retry), after a gap.
    void addBelow(State state, QWidget *widget, int gap = 0, Qt::Alignment alignment = Qt::AlignHCenter);

signals:
    void retryRequested();
    void emptyActionRequested();

private:
    struct Column {
        QWidget *widget = nullptr;
        QBoxLayout *layout = nullptr;
    };

    Column &column(State state);
    void buildLoading(Column &column);
    void buildError(Column &column);
    void buildEmpty(Column &column);
    bool isRow() const { return m_options.arrangement == QuarvStatusArrangement::row; }
    // Whether the parts stand between an opening and a closing stretch.
    bool hasClosingStretch() const { return isRow() ? m_options.centreRow : m_options.centreColumn; }
    // The stretch of a row's text: the width left, unless the row is centred.
    int rowTextStretch() const { return isRow() && !m_options.centreRow ? 1 : 0; }
    QPushButton *makeButton(const QString &label, const QIcon &icon, const QString &objectName, QWidget *parent) const;

    QuarvStatusPageOptions m_options;
    State m_state = State::content;
    QStackedLayout *m_stack = nullptr;
    Column m_loading;
    Column m_error;
    Column m_empty;
    QLabel *m_icon = nullptr;
    QLabel *m_title = nullptr;
    QLabel *m_message = nullptr;
    QPushButton *m_retry = nullptr;
    QLabel *m_emptyText = nullptr;
    QPushButton *m_emptyAction = nullptr;
    QLabel *m_loadingText = nullptr;
    QWidget *m_busy = nullptr;
};

}  // namespace qv
