/*
 * Offers a column of clickable rows in a dialog and hands the chosen id back through a coroutine.
 * showQuarvActionMenu builds the list, wraps it in a detail card and waits on the dialog route; a
 * row's click closes the dialog with that row's id, which ends the wait. Painting and the exported
 * line query share one label-breaking function, so both give the same lines for the same width.
 * The list's height limit is worked out from a second description of the dialog, kept beside the
 * real one and read again whenever the screen metrics change.
 */
#include "presentation/widgets/dialog/quarv_action_menu.h"

#include "presentation/widgets/dialog/quarv_dialog_shell.h"

#include <QAbstractButton>
#include <QApplication>
#include <QFontMetrics>
#include <QPainter>
#include <QPainterPath>
#include <QScrollBar>
#include <QTextLayout>
#include <QVBoxLayout>

namespace qv {
namespace {

const QColor kMenuAccent = QColor::fromRgba(0xFF3B82F6);

// The row's parts across: margin, badge, gap | label | gap, chevron, margin.
constexpr int kRowChevron = 20;
constexpr int kRowLabelLeft = 12 + 40 + 14;
constexpr int kRowLabelRightGap = 12 + kRowChevron + 8;

QFont rowLabelFont() {
    QFont f = QApplication::font();
    f.setPixelSize(15);
    f.setWeight(QFont::DemiBold);
    return f;
}

// The fixed parts take 66 on the left and 40 on the right, so a row 360 wide leaves 254 for the
// label. Rows narrower than 106 give 0 instead of a negative width.
int rowLabelWidth(int rowWidth) { return qMax(0, rowWidth - kRowLabelLeft - kRowLabelRightGap); }

QStringList rowLabelLines(const QString &label, int width) {
    const QFont font = rowLabelFont();
    const QFontMetrics metrics(font);
    // A label that fits passes through elidedText unchanged. A width of zero also ends here, as
    // there is no room to lay out lines.
    if (metrics.horizontalAdvance(label) <= width || width <= 0) {
        return {metrics.elidedText(label, Qt::ElideRight, width)};
    }
    QTextLayout layout(label, font);
    QTextOption option;
    option.setWrapMode(QTextOption::WordWrap);
    layout.setTextOption(option);
    QStringList lines;
    layout.beginLayout();
    QTextLine first = layout.createLine();
    // The line has no text length until it gets a width, so this must come before textLength() is
    // read, and between beginLayout() and endLayout().
    first.setLineWidth(width);
    lines.append(label.mid(first.textStart(), first.textLength()).trimmed());
    // Just one line is laid out; what follows it becomes the second line in one piece. If the
    // first line takes 18 characters, the rest starts at index 18, less the space at the break.
    const QString rest = label.mid(first.textStart() + first.textLength()).trimmed();
    layout.endLayout();
    if (!rest.isEmpty()) {
        lines.append(metrics.elidedText(rest, Qt::ElideRight, width));
    }
    return lines;
}

// A tappable row: badge, label and chevron.
class ActionMenuRow : public QAbstractButton {
public:
    ActionMenuRow(QuarvActionMenuItem item, QColor accent, bool compact, QWidget *parent)
        : QAbstractButton(parent), m_item(std::move(item)), m_accent(std::move(accent)), m_compact(compact) {
        // The button's text is the source for the size hint, the painting and
        // quarvActionMenuRowLabelLines.
        setText(m_item.label);
        setObjectName(QStringLiteral("quarvActionMenuRow"));
        setCursor(Qt::PointingHandCursor);
        // Makes Qt repaint the row when the pointer enters or leaves, which the underMouse() tint
        // in paintEvent depends on.
        setAttribute(Qt::WA_Hover);
        setFocusPolicy(Qt::StrongFocus);
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    }

    const QuarvActionMenuItem &item() const { return m_item; }

    // Asks for the width of the label on one line, though a narrower row may break it in two. The
    // height is fixed by the padding: 64 when compact, 60 otherwise, whatever the number of lines.
    QSize sizeHint() const override {
        const QFontMetrics fm(rowLabelFont());
        const int padding = m_compact ? 12 : 10;
        return {kRowLabelLeft + fm.horizontalAdvance(text()) + kRowLabelRightGap, 40 + padding * 2};
    }
    QSize minimumSizeHint() const override { return {kRowLabelLeft + 40 + kRowLabelRightGap, sizeHint().height()}; }

protected:
    void paintEvent(QPaintEvent *) override {
        const AppColors &colors = AppColors::current();
        const QColor tone = m_item.destructive ? colors.error : m_accent;
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        QPainterPath row;
        row.addRoundedRect(QRectF(rect()), 10, 10);
        // Pressed wins over hovered or focused, so the two tints are not laid over each other.
        if (isDown()) {
            p.fillPath(row, withOpacity(tone, 0.14));
        } else if (underMouse() || hasFocus()) {
            p.fillPath(row, withOpacity(tone, 0.08));
        }
        // Badge: a disc of 40 with the icon of 22.
        const QRectF badge(12, (height() - 40) / 2.0, 40, 40);
        p.setPen(QPen(withOpacity(tone, 0.35), 1.0));
        p.setBrush(withOpacity(tone, m_item.destructive ? 0.16 : 0.14));
        // The half-pixel inset keeps the outline, one pixel wide, inside the badge's 40 by 40
        // square.
        p.drawEllipse(badge.adjusted(0.5, 0.5, -0.5, -0.5));
        m_item.icon.paint(&p, QRectF(badge.center().x() - 11, badge.center().y() - 11, 22, 22), tone);

        const int labelWidth = rowLabelWidth(width());
        p.setFont(rowLabelFont());
        p.setPen(m_item.destructive ? colors.error : colors.onSurface);
        // The lines are already broken and elided, so no wrap flag is passed; the joined block is
        // centred vertically as a whole.
        p.drawText(QRect(kRowLabelLeft, 0, labelWidth, height()), Qt::AlignVCenter | Qt::AlignLeft,
                   rowLabelLines(text(), labelWidth).join(u'\n'));
        QuarvIcon(QuarvGlyph::chevronRight)
            .paint(&p, QRectF(width() - 12 - kRowChevron, (height() - kRowChevron) / 2.0, kRowChevron, kRowChevron),
                   colors.onSurfaceVariant);
    }

private:
    QuarvActionMenuItem m_item;
    QColor m_accent;
    bool m_compact;
};

class DividerQuarvActionMenu : public QWidget {
public:
    explicit DividerQuarvActionMenu(QWidget *parent) : QWidget(parent) {
        setFixedHeight(1);
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    }

protected:
    void paintEvent(QPaintEvent *) override {
        QPainter p(this);
        p.fillRect(rect(), AppColors::current().outlineVariant);
    }
};

// The list of the menu: sized to its content up to its limit, scrolling
// beyond it; the scrollbar stays visible from five items on.
class ActionMenuList : public QuarvFitScrollArea, public QuarvScreenAdaptive {
public:
    ActionMenuList(const QList<QuarvActionMenuItem> &items, QColor accent, bool compact,
                   std::function<qreal(const QuarvScreenMetrics &)> limit,
                   std::function<void(const QString &)> onSelected)
        : m_limit(std::move(limit)) {
        setObjectName(QStringLiteral("quarvActionMenuList"));
        setVerticalScrollBarPolicy(items.size() >= 5 ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAsNeeded);
        auto *content = new QWidget;
        auto *layout = new QVBoxLayout(content);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->setSpacing(0);
        for (int i = 0; i < items.size(); ++i) {
            // Dividers go between rows: four items get three, a single item none.
            if (i > 0) {
                layout->addWidget(new DividerQuarvActionMenu(content));
            }
            auto *row = new ActionMenuRow(items.at(i), accent, compact, content);
            const QString id = items.at(i).id;
            // The id and the callback are captured by value, so neither depends on the items list,
            // which is a reference valid during construction. With the row as context, the
            // connection ends when the row is destroyed.
            QObject::connect(row, &QAbstractButton::clicked, row, [onSelected, id] {
                if (onSelected) {
                    onSelected(id);
                }
            });
            layout->addWidget(row);
        }
        setContent(content);
    }

    void adaptToScreen(const QuarvScreenMetrics &metrics) override { setMaximumHeight(qRound(m_limit(metrics))); }

private:
    std::function<qreal(const QuarvScreenMetrics &)> m_limit;
};

}  // namespace

QStringList quarvActionMenuRowLabelLines(const QAbstractButton *row) {
    return row ? rowLabelLines(row->text(), rowLabelWidth(row->width())) : QStringList{};
}

// Below 600 wide the limits follow the height within bounds: at 400 by 800 without a message the
// list gets 400 and the details 544, cut to 520; with a message they get 272 and 384. From 600 on
// they are constants and the height plays no part.
QuarvActionMenuLimits quarvActionMenuLimits(QSize window, bool hasMessage) {
    QuarvActionMenuLimits limits;
    const bool narrow = window.width() < 600;
    const qreal h = window.height();
    if (narrow) {
        limits.listMaxHeight = qBound<qreal>(140, h * (hasMessage ? 0.34 : 0.5), 400);
        limits.detailsMaxHeight = qBound<qreal>(180, h * (hasMessage ? 0.48 : 0.68), 520);
    } else {
        limits.listMaxHeight = hasMessage ? 260 : 400;
        limits.detailsMaxHeight = 480;
    }
    return limits;
}

qreal quarvActionMenuListHeight(const QuarvDialogContent &frame, const QuarvScreenMetrics &screen, bool hasMessage) {
    const qreal floor = quarvActionMenuLimits(screen.size, hasMessage).listMaxHeight;
    // The details' height in that frame, less the card's margins (6 each side).
    QuarvDialogContent withDetails = frame;
    // Stands in for the real details so that computeMetrics reserves room for them. It needs to
    // live just for that call, and the copy leaves the caller's frame without a pointer to it.
    QWidget marker;
    withDetails.details = &marker;
    const qreal free = QuarvDialogShell::computeMetrics(withDetails, screen).detailsHeight - 12;
    // With a floor of 400, details of 452 give a list of 440, while details of 300 give 288 and
    // the floor wins.
    return qMax(floor, free);
}

QCoro::Task<std::optional<QString>> showQuarvActionMenu(QWidget *context, QList<QuarvActionMenuItem> items,
                                                        QString title, QuarvActionMenuOptions options) {
    QWidget *host = dialogHost(context, true);
    const QSize window = quarvScreenMetricsFor(host).size;
    // Taken once, at opening: the rows keep this compactness if the window is resized later, while
    // the list's limit is computed anew.
    const bool narrow = window.width() < 600;
    const bool hasMessage = !options.message.trimmed().isEmpty();
    const QuarvActionMenuLimits limits = quarvActionMenuLimits(window, hasMessage);

    // The callbacks are made before the list they close exists, so they share this holder, which
    // is filled once the list is built. The QPointer turns null when the list is destroyed, and a
    // late callback then does nothing.
    auto list = std::make_shared<QPointer<QWidget>>();
    // The dialog's frame as it will be, to know the height its details get.
    auto frame = std::make_shared<QuarvDialog::Config>();
    // These fields must match those of config below; a header, message or button that differs
    // would make the measured height wrong. The details stay unset here because
    // quarvActionMenuListHeight puts in its marker.
    frame->type = options.type;
    frame->title = title;
    frame->message = options.message;
    frame->actions = {{.label = QStringLiteral("Cancelar"), .value = {}, .primary = false, .destructive = false}};
    frame->compactHeader = true;
    frame->scrollable = false;
    // Sharing the frame by pointer lets this see detailsMaxHeight, which is set after the lambda
    // is made.
    const auto limit = [frame, hasMessage](const QuarvScreenMetrics &metrics) {
        return quarvActionMenuListHeight(*frame, metrics, hasMessage);
    };
    auto *menu = new ActionMenuList(items, kMenuAccent, narrow, limit, [list](const QString &id) {
        if (*list) {
            closeQuarvDialog(*list, QVariant(id));
        }
    });
    *list = menu;

    QuarvDialog::Config config;
    config.type = options.type;
    config.title = title;
    config.message = options.message;
    config.details = new QuarvDialogDetailCard(kMenuAccent, menu);
    config.detailsMaxHeight = limits.detailsMaxHeight;
    frame->detailsMaxHeight = limits.detailsMaxHeight;
    // Must follow the line above, since limit reads the frame's detailsMaxHeight. It bounds the
    // list before the dialog is built around it.
    menu->setMaximumHeight(qRound(limit(quarvScreenMetricsFor(host))));
    config.actions = {{.label = QStringLiteral("Cancelar"), .value = {}, .primary = false, .destructive = false}};
    config.icon = options.icon.value_or(QuarvIcon(QuarvGlyph::moreHoriz));
    config.accentColor = kMenuAccent;
    config.compactHeader = true;
    config.scrollable = false;
    config.onAction = [list](const QuarvDialogAction &action) {
        // Cancel closes with its empty value, where a row closes with its id.
        if (*list) {
            closeQuarvDialog(*list, action.value);
        }
    };
    auto *dialog = new QuarvDialog(std::move(config));

    QuarvRouteOptions route;
    route.barrierDismissible = true;
    route.useRootNavigator = true;
    const std::optional<QVariant> result = co_await showQuarvDialogRoute(context, dialog, route);
    co_return quarvValueAs<QString>(result);
}

}  // namespace qv
