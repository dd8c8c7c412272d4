#pragma once

#include "core_ui/theme/app_colors.h"
#include "presentation/widgets/paint/quarv_icon.h"

#include <QDialog>
#include <QMargins>
#include <QPointer>
#include <QScrollArea>
#include <QVariant>
#include <QWidget>

#include <qcoro/qcorotask.h>

#include <functional>
#include <optional>

class QBoxLayout;
class QLabel;
class QVBoxLayout;

namespace qv {

class QuarvDialogActionBar;

// The kind of a shared dialog; gives its default icon and accent colour.
enum class QuarvDialogType {
    info,
    success,
    confirm,
    warning,
    error,
    danger,
    price,
    payment,
    print,
    purchase,
    sale,
    balanceiro,
};

// Only decides whether a tap outside closes the dialog when the caller does not say.
enum class QuarvDialogPriority { normal, important, critical };

struct QuarvDialogTypeStyle {
    QuarvGlyph icon;
    QColor accent;
    int iconSize;  // in the regular header
};
QuarvDialogTypeStyle quarvDialogTypeStyle(QuarvDialogType type);

// One button of a shared dialog. An invalid value means "nothing".
struct QuarvDialogAction {
    QString label;
    QVariant value;
    bool primary = false;
    bool destructive = false;
};

// The single "Entendi" button used when a caller gives no actions.
QList<QuarvDialogAction> quarvDefaultDialogActions();

// Default icon of a question: delete-forever for deletions, log-out for leaving
// the application, the warning triangle for a destructive look, else nothing.
std::optional<QuarvIcon> quarvConfirmDialogIcon(const QString &labels, bool destructiveLook,
                                                const QString &message, const QString &title);
bool quarvLooksLikeDeletionDialog(const QString &labels, const QString &message, const QString &title);
bool quarvLooksLikeAppExitDialog(const QString &labels, const QString &message, const QString &title);
// The icon a dialog takes when its caller gives none (may be nothing: then the
// type's icon is drawn).
std::optional<QuarvIcon> quarvDefaultDialogIcon(QuarvDialogType type,
                                                const QList<QuarvDialogAction> &actions,
                                                const QString &message, const QString &title);

// The room a dialog is laid out in: the window it covers, the on-screen
// keyboard and the height its frame is offered.
struct QuarvScreenMetrics {
    QSize size;
    int keyboardHeight = 0;
    int offeredHeight = 0;
};
// Metrics for a widget: those of the dialog route holding it, else of its window.
QuarvScreenMetrics quarvScreenMetricsFor(const QWidget *widget);
int quarvKeyboardHeight();

// Widgets whose layout depends on the window size; the dialog route calls
// adaptToScreen on every one it holds whenever the window changes.
class QuarvScreenAdaptive {
public:
    virtual ~QuarvScreenAdaptive() = default;
    virtual void adaptToScreen(const QuarvScreenMetrics &metrics) = 0;
};

// The window a dialog opens over: with useRoot the outermost window above the
// context, else the context's own window. Without a context, the active window
// or the first visible top-level one.
QWidget *dialogHost(QWidget *context, bool useRoot);

struct QuarvRouteOptions {
    bool barrierDismissible = true;
    bool useRootNavigator = true;
    // Distance kept between the content and the window's edges.
    QMargins insets{28, 24, 28, 24};
};

// The modal layer a dialog lives in: a frameless window over its host that dims
// it (the barrier) and centres the content. Escape, the back key and the window's
// close close it with nothing, and so does a tap on the barrier when allowed.
class QuarvDialogRoute : public QDialog {
    Q_OBJECT
public:
    QuarvDialogRoute(QWidget *host, QWidget *content, QuarvRouteOptions options);
    ~QuarvDialogRoute() override;

    QWidget *content() const { return m_content; }
    QWidget *host() const { return m_host; }
    bool barrierDismissible() const { return m_options.barrierDismissible; }
    QuarvScreenMetrics screenMetrics() const;
    // Where the content sits, in the route's coordinates.
    QRect contentGeometry() const;

    // Closes with a value (nothing when empty or invalid).
    void closeWith(std::optional<QVariant> value);
    const std::optional<QVariant> &routeResult() const { return m_result; }

    // Asked before Escape, back, the barrier or the window's close dismiss the
    // route; returning false keeps it open. Dropped when owner goes away.
    void setLeaveRequestFilter(QObject *owner, std::function<bool()> filter);

    void reject() override;

    static QuarvDialogRoute *enclosing(const QWidget *widget);

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void followHost();
    void relayout();

    QPointer<QWidget> m_host;
    QWidget *m_content = nullptr;
    QuarvRouteOptions m_options;
    std::optional<QVariant> m_result;
    QPointer<QObject> m_filterOwner;
    std::function<bool()> m_leaveFilter;
    bool m_relayingOut = false;
};

// Opens content (taken over) in a route and completes with the value it was
// closed with, or nothing.
QCoro::Task<std::optional<QVariant>> showQuarvDialogRoute(QWidget *context, QWidget *content,
                                                          QuarvRouteOptions options = {});
// Closes the route that holds the widget; false when there is none.
bool closeQuarvDialog(const QWidget *inside, std::optional<QVariant> value = std::nullopt);

template <typename T>
std::optional<T> quarvValueAs(const std::optional<QVariant> &value) {
    if (!value || !value->isValid()) {
        return std::nullopt;
    }
    if (value->metaType() == QMetaType::fromType<T>()) {
        return value->value<T>();
    }
    if (value->canConvert<T>()) {
        return value->value<T>();
    }
    return std::nullopt;
}

// A scroll area that, when fitting, is as tall as its content up to its
// maximum height; otherwise it takes what the layout gives it.
class QuarvFitScrollArea : public QScrollArea {
    Q_OBJECT
public:
    explicit QuarvFitScrollArea(QWidget *parent = nullptr);
    void setFitToContent(bool fit);
    bool fitsToContent() const { return m_fit; }
    // Sets the scrolled widget, keeping it transparent.
    void setContent(QWidget *content);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    bool hasHeightForWidth() const override { return m_fit; }
    int heightForWidth(int width) const override;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    int contentHeightFor(int width) const;
    bool m_fit = true;
};

// The rounded surface (radius 28) every shared dialog is drawn on.
class QuarvDialogFrame : public QWidget {
    Q_OBJECT
public:
    explicit QuarvDialogFrame(QWidget *child = nullptr, QWidget *parent = nullptr);
    void setChild(QWidget *child);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QVBoxLayout *m_layout = nullptr;
};

// Card around the details of a dialog: radius 16, a faint fill and a thin
// border in the accent.
class QuarvDialogDetailCard : public QWidget {
    Q_OBJECT
public:
    QuarvDialogDetailCard(QColor accentColor, QWidget *child, QWidget *parent = nullptr);
    QColor accentColor() const { return m_accent; }
    QWidget *child() const { return m_child; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QColor m_accent;
    QWidget *m_child = nullptr;
};

// The child inside a vertical scroll view with a visible scrollbar.
class QuarvDialogScrollBody : public QuarvFitScrollArea {
    Q_OBJECT
public:
    explicit QuarvDialogScrollBody(QWidget *child, QWidget *parent = nullptr);
};

// Buttons of a dialog in a row (equal shares, gaps of 12) or a column (full
// width, gaps of 10). Without an explicit stacked flag: a row when the window
// is at least 520 wide and there are at most two buttons.
class QuarvDialogActionBar : public QWidget, public QuarvScreenAdaptive {
    Q_OBJECT
public:
    explicit QuarvDialogActionBar(QList<QWidget *> children, std::optional<bool> stacked = std::nullopt,
                                  QWidget *parent = nullptr);

    void setStacked(std::optional<bool> stacked);
    bool isStackedNow() const { return m_column; }
    const QList<QWidget *> &buttons() const { return m_children; }

    void adaptToScreen(const QuarvScreenMetrics &metrics) override;

protected:
    void showEvent(QShowEvent *event) override;

private:
    void arrange(bool column);

    QList<QWidget *> m_children;
    std::optional<bool> m_stacked;
    QBoxLayout *m_layout = nullptr;
    bool m_column = false;
    int m_screenWidth = 0;
};

// The frame that draws every shared dialog: icon disc, title, chip, message,
// details and the action area, laid out for the window it is shown in.
class QuarvDialogShell : public QWidget, public QuarvScreenAdaptive {
    Q_OBJECT
public:
    struct Config {
        QuarvDialogType type = QuarvDialogType::info;
        QString title;
        QString message;
        QString contextChip;
        QWidget *details = nullptr;  // taken over
        std::optional<qreal> detailsMaxHeight;
        QList<QuarvDialogAction> actions;
        std::optional<QuarvIcon> icon;
        std::optional<QColor> accentColor;
        std::optional<QColor> primaryActionColor;
        std::function<void(const QuarvDialogAction &)> onAction;
        QList<QWidget *> footer;  // taken over; replaces actions when not empty
        qreal maxWidth = 420;
        bool compactHeader = false;
        bool dense = false;
        bool scrollable = true;
    };

    enum class Arrangement {
        denseFill,       // dense with details: the details take the remaining height
        flexibleScroll,  // header and details scroll in all the height there is
        fittedScroll,    // header and details scroll, at most the scroll limit high
        plain,           // no scrolling; details at most the details height
    };

    // The numbers the layout is made of, for one window.
    struct Metrics {
        qreal availableHeight = 0;  // A
        bool hasActionArea = false;
        bool stacked = false;
        qreal actionsHeight = 0;
        qreal headerEstimate = 0;  // E
        qreal detailsHeight = 0;   // D
        qreal scrollLimit = 0;     // S
        QMargins padding;
        int discDiameter = 0;
        int iconSize = 0;
        int gapUnderDisc = 0;
        int detailsGap = 0;
        int actionsGap = 0;
        Arrangement arrangement = Arrangement::plain;
    };
    static Metrics computeMetrics(const Config &config, const QuarvScreenMetrics &screen);

    explicit QuarvDialogShell(Config config, QWidget *parent = nullptr);

    QColor accent() const { return m_accent; }
    QColor actionColor() const { return m_actionColor; }
    // The icon drawn in the disc.
    QuarvIcon shownIcon() const;
    const Metrics &metrics() const { return m_metrics; }
    QuarvDialogActionBar *actionBar() const { return m_actionBar; }
    QWidget *details() const { return m_config.details; }

    void adaptToScreen(const QuarvScreenMetrics &metrics) override;

protected:
    void showEvent(QShowEvent *event) override;

private:
    void build();
    void applyMetrics();

    Config m_config;
    QColor m_accent;
    QColor m_actionColor;
    Metrics m_metrics;
    QWidget *m_disc = nullptr;
    QWidget *m_body = nullptr;
    QuarvFitScrollArea *m_bodyScroll = nullptr;
    QuarvFitScrollArea *m_detailsScroll = nullptr;
    QWidget *m_actionArea = nullptr;
    QuarvDialogActionBar *m_actionBar = nullptr;
    QVBoxLayout *m_root = nullptr;
};

// The standard dialog view: a frame holding a shell with the dialog's fields.
class QuarvDialog : public QuarvDialogFrame {
    Q_OBJECT
public:
    struct Config {
        QuarvDialogType type = QuarvDialogType::info;
        QString title;
        QString message;
        QString contextChip;
        QWidget *details = nullptr;  // taken over
        std::optional<qreal> detailsMaxHeight;
        QList<QuarvDialogAction> actions;
        std::optional<QuarvIcon> icon;
        std::optional<QColor> accentColor;
        std::optional<QColor> primaryActionColor;
        std::function<void(const QuarvDialogAction &)> onAction;
        qreal maxWidth = 420;
        bool compactHeader = false;
        bool scrollable = true;
    };

    explicit QuarvDialog(Config config, QWidget *parent = nullptr);
    QuarvDialogShell *shell() const { return m_shell; }

private:
    QuarvDialogShell *m_shell = nullptr;
};

// Named arguments of showQuarvDialog.
struct QuarvDialogOptions {
    std::optional<QColor> accentColor;
    std::optional<QList<QuarvDialogAction>> actions;
    std::optional<bool> barrierDismissible;
    QString contextChip;
    QWidget *details = nullptr;  // taken over
    std::optional<qreal> detailsMaxHeight;
    std::optional<QuarvIcon> icon;
    QString message;
    std::optional<QColor> primaryActionColor;
    QuarvDialogPriority priority = QuarvDialogPriority::normal;
    bool useRootNavigator = true;
};

// The standard modal dialog: completes with the pressed action's value, or
// nothing when it was closed otherwise.
QCoro::Task<std::optional<QVariant>> showQuarvDialog(QWidget *context, QString title,
                                                     QuarvDialogType type,
                                                     QuarvDialogOptions options = {});

template <typename T>
QCoro::Task<std::optional<T>> showQuarvDialogAs(QWidget *context, QString title, QuarvDialogType type,
                                                QuarvDialogOptions options = {}) {
    const std::optional<QVariant> value =
        co_await showQuarvDialog(context, std::move(title), type, std::move(options));
    co_return quarvValueAs<T>(value);
}

}  // namespace qv
