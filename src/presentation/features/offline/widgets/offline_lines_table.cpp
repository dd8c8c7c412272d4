/*
 * Shows the purchase lines as a column of cards, or a text when there are none. setRows first
 * makes the number of cards equal the number of rows, then rewrites only the cards whose data
 * differs from the last rows, and finally picks the page to show. Card i always stands for row i,
 * so a card is not tied to one line and its lineId changes as rows move. The edit and delete
 * buttons pass that id to the callbacks given at construction.
 */
#include "presentation/features/offline/widgets/offline_lines_table.h"

#include "presentation/features/offline/utils/offline_theme.h"
#include "presentation/widgets/paint/quarv_icon.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QScrollArea>
#include <QScrollBar>
#include <QStackedLayout>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

namespace qv {

// Pointers to one card's widgets and what it shows now. The widgets belong to their Qt parents, so
// deleting a Card does not delete them.
struct OfflineLinesTable::Card {
    QFrame *frame = nullptr;
    QLabel *title = nullptr;
    QLabel *quantity = nullptr;
    QLabel *unitPrice = nullptr;
    QLabel *total = nullptr;
    QToolButton *edit = nullptr;
    QToolButton *remove = nullptr;
    QString lineId;
    // Unset until the first fill, which makes that fill apply a border style whichever state the
    // row has.
    std::optional<bool> selected;
};

namespace {

// The selector names the card frame because QLabel is a QFrame too; a plain QFrame rule would also
// reach the labels inside.
QString offlineLineCardStyle(bool selected) {
    const QString selector = QStringLiteral("QFrame#offlineLineCard");
    return selected ? OfflineTheme::cardBorder(selector, QColor(Qt::white), OfflineTheme::kCardRadius, 2)
                    : OfflineTheme::cardBorder(selector);
}

QToolButton *offlineLineIconButton(QuarvGlyph glyph, const QString &tooltip, QWidget *parent) {
    auto *button = new QToolButton(parent);
    button->setIcon(QuarvIcon(glyph).toQIcon(18, QColor(Qt::white)));
    button->setToolTip(tooltip);
    button->setAccessibleName(tooltip);
    button->setAutoRaise(true);
    button->setCursor(Qt::PointingHandCursor);
    return button;
}

}  // namespace

OfflineLinesTable::OfflineLinesTable(QString emptyText, Actions actions, QWidget *parent)
    : QWidget(parent), m_emptyText(std::move(emptyText)), m_actions(std::move(actions)) {
    m_stack = new QStackedLayout(this);
    m_empty = new QLabel(m_emptyText, this);
    m_empty->setAlignment(Qt::AlignCenter);
    m_empty->setWordWrap(true);
    m_stack->addWidget(m_empty);

    m_scroll = new QScrollArea(this);
    m_scroll->setWidgetResizable(true);
    m_scroll->setFrameShape(QFrame::NoFrame);
    auto *content = new QWidget(m_scroll);
    m_column = new QVBoxLayout(content);
    m_column->setContentsMargins(0, 0, 0, 0);
    m_column->setSpacing(8);
    // The stretch stays the last item: it pushes the cards to the top, and setRows inserts new
    // cards just before it.
    m_column->addStretch();
    m_scroll->setWidget(content);
    m_stack->addWidget(m_scroll);
    m_stack->setCurrentWidget(m_empty);
}

// Frees only the Card records; the frames go with the widget tree.
OfflineLinesTable::~OfflineLinesTable() { qDeleteAll(m_cards); }

bool OfflineLinesTable::showsEmptyText() const { return m_stack->currentWidget() == m_empty; }

QWidget *OfflineLinesTable::card(int row) const { return row >= 0 && row < m_cards.size() ? m_cards[row]->frame : nullptr; }

QToolButton *OfflineLinesTable::editButton(int row) const {
    return row >= 0 && row < m_cards.size() ? m_cards[row]->edit : nullptr;
}

QToolButton *OfflineLinesTable::deleteButton(int row) const {
    return row >= 0 && row < m_cards.size() ? m_cards[row]->remove : nullptr;
}

void OfflineLinesTable::fill(Card &card, const OfflineLineRowData &row) {
    card.lineId = row.lineId;
    card.title->setText(QString::number(row.index) + QStringLiteral(". ") + row.material);
    card.quantity->setText(QStringLiteral("Qtd: ") + row.quantityText);
    card.unitPrice->setVisible(!row.hideValues);
    card.total->setVisible(!row.hideValues);
    // Hidden values are also emptied, so the labels keep no price from an earlier update.
    card.unitPrice->setText(row.hideValues ? QString() : QStringLiteral("Unit.: ") + row.unitPriceText);
    card.total->setText(row.hideValues ? QString() : QStringLiteral("Total: ") + row.totalText);
    // An unset optional differs from both true and false. Otherwise the style sheet is set only
    // when the state changes, since Qt has to work out the widget's style again each time.
    if (card.selected != row.selected) {
        card.selected = row.selected;
        card.frame->setStyleSheet(offlineLineCardStyle(row.selected));
    }
}

void OfflineLinesTable::setRows(const QList<OfflineLineRowData> &rows) {
    // Taken before m_rows is replaced below, as it compares the old and new sizes.
    const bool grew = rows.size() > m_rows.size();
    // Cards are always dropped from the end. If the rows A, B, C become A, C, the third card goes
    // and the second is refilled with C.
    while (m_cards.size() > rows.size()) {
        Card *last = m_cards.takeLast();
        m_column->removeWidget(last->frame);
        // Hidden at once, because deleteLater destroys the frame only when control is back in the
        // event loop.
        last->frame->hide();
        last->frame->deleteLater();
        delete last;
    }
    while (m_cards.size() < rows.size()) {
        auto *card = new Card;
        auto *content = m_scroll->widget();
        card->frame = new QFrame(content);
        card->frame->setObjectName(QStringLiteral("offlineLineCard"));
        auto *layout = new QVBoxLayout(card->frame);
        layout->setContentsMargins(14, 10, 14, 8);
        card->title = new QLabel(card->frame);
        card->title->setTextFormat(Qt::PlainText);  // the material's name
        QFont bold = card->title->font();
        bold.setBold(true);
        card->title->setFont(bold);
        card->title->setWordWrap(true);
        layout->addWidget(card->title);
        auto *values = new QHBoxLayout;
        card->quantity = new QLabel(card->frame);
        card->unitPrice = new QLabel(card->frame);
        card->total = new QLabel(card->frame);
        card->total->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        values->addWidget(card->quantity, 1);
        values->addWidget(card->unitPrice, 1);
        values->addWidget(card->total, 1);
        layout->addLayout(values);
        auto *buttons = new QHBoxLayout;
        buttons->addStretch();
        card->edit = offlineLineIconButton(QuarvGlyph::edit, QStringLiteral("Editar"), card->frame);
        card->remove = offlineLineIconButton(QuarvGlyph::deleteOutline, QStringLiteral("Excluir"), card->frame);
        buttons->addWidget(card->edit);
        buttons->addWidget(card->remove);
        layout->addLayout(buttons);
        // The id is read at the moment of the click, not captured here, because the card may show
        // another line by then. An unset callback makes the button do nothing.
        connect(card->edit, &QToolButton::clicked, this, [this, card] {
            if (m_actions.onEdit) {
                m_actions.onEdit(card->lineId);
            }
        });
        connect(card->remove, &QToolButton::clicked, this, [this, card] {
            if (m_actions.onDelete) {
                m_actions.onDelete(card->lineId);
            }
        });
        // Inserts before the stretch: with two cards the layout holds three items, so the new card
        // goes to index 2.
        m_column->insertWidget(m_column->count() - 1, card->frame);
        m_cards.append(card);
    }
    for (qsizetype i = 0; i < rows.size(); ++i) {
        // A card is filled when its row is new, differs from the old one, or the card was never
        // filled. Going from two rows to three with the first two unchanged fills only the third.
        if (i >= m_rows.size() || !(m_rows[i] == rows[i]) || !m_cards[i]->selected) {
            fill(*m_cards[i], rows[i]);
        }
    }
    m_rows = rows;
    // The cast gives both branches one type, as QLabel and QScrollArea pointers have no common
    // type by themselves.
    m_stack->setCurrentWidget(rows.isEmpty() ? static_cast<QWidget *>(m_empty) : m_scroll);
    if (grew) {
        // Waits for the event loop so the layout can take in the new cards before the scroll bar's
        // maximum is read. With m_scroll as context, the call is dropped if the area is destroyed
        // first.
        QTimer::singleShot(0, m_scroll, [scroll = m_scroll] {
            scroll->verticalScrollBar()->setValue(scroll->verticalScrollBar()->maximum());
        });
    }
}

}  // namespace qv
