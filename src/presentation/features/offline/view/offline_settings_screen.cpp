/*
 * Shows one clickable card for each settings entry it is given and opens the page an entry builds
 * on top of itself. The constructor lays out the title bar, an introduction and the cards, and
 * ties every card to its entry by index. A click runs open(), which has the entry build its page
 * and hands that page to the Router. The entries and the cards stay parallel, because both lists
 * are filled in the constructor in the same order and nothing here changes them later.
 */
#include "presentation/features/offline/view/offline_settings_screen.h"

#include "core/async/spawn.h"
#include "presentation/features/offline/utils/offline_theme.h"
#include "presentation/navigation/full_page_route.h"
#include "presentation/navigation/router.h"
#include "presentation/widgets/screen_page_frame.h"
#include "presentation/widgets/screen_title_bar.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

namespace qv {
namespace {

constexpr int kCardIcon = 28;

QLabel *cardText(const QString &text, QWidget *parent, const QString &objectName) {
    auto *label = new QLabel(text, parent);
    label->setObjectName(objectName);
    // Text from an entry is shown as typed, so "<b>" in a title stays four... three visible
    // characters and is not read as markup.
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    // The click belongs to the card.
    label->setAttribute(Qt::WA_TransparentForMouseEvents);
    return label;
}

// A card as a button: Space (and a click) opens it, Tab moves between cards.
QPushButton *settingsCard(const OfflineSettingsEntry &entry, QWidget *parent) {
    auto *card = new QPushButton(parent);
    card->setObjectName(QStringLiteral("offlineSettingsCard"));
    card->setAccessibleName(entry.title);
    card->setCursor(Qt::PointingHandCursor);
    // Tab and a click both give the card focus, which the :focus rule below needs to draw its
    // outline.
    card->setFocusPolicy(Qt::StrongFocus);
    card->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Minimum);
    card->setStyleSheet(OfflineTheme::cardBorder(QStringLiteral("QPushButton#offlineSettingsCard")) +
                        QStringLiteral("QPushButton#offlineSettingsCard:hover, QPushButton#offlineSettingsCard:focus "
                                       "{ border: 2px solid #FFFFFF; }"));
    auto *row = new QHBoxLayout(card);
    row->setContentsMargins(18, 14, 18, 14);
    row->setSpacing(16);
    auto *icon = new QLabel(card);
    icon->setPixmap(entry.icon.pixmap(kCardIcon, OfflineTheme::textColor(), card->devicePixelRatioF()));
    icon->setAttribute(Qt::WA_TransparentForMouseEvents);
    row->addWidget(icon, 0, Qt::AlignTop);
    auto *texts = new QVBoxLayout;
    texts->setSpacing(4);
    QLabel *title = cardText(entry.title, card, QStringLiteral("offlineSettingsCardTitle"));
    // Starts from the label's own font, so only the size and weight change.
    QFont bold = title->font();
    bold.setPixelSize(16);
    bold.setWeight(QFont::Bold);
    title->setFont(bold);
    texts->addWidget(title);
    QLabel *subtitle = cardText(entry.subtitle, card, QStringLiteral("offlineSettingsCardSubtitle"));
    QPalette muted = subtitle->palette();
    muted.setColor(QPalette::WindowText, OfflineTheme::mutedTextColor());
    subtitle->setPalette(muted);
    // The colour is set in the label's own style sheet as well as in its palette, since a text
    // colour from an ancestor's style sheet would win over the palette. HexArgb writes "#AARRGGBB"
    // and so keeps the alpha; the default name() drops it.
    subtitle->setStyleSheet(QStringLiteral("color: %1;").arg(OfflineTheme::mutedTextColor().name(QColor::HexArgb)));
    texts->addWidget(subtitle);
    row->addLayout(texts, 1);
    return card;
}

}  // namespace

OfflineSettingsScreen::OfflineSettingsScreen(QList<OfflineSettingsEntry> entries, QWidget *parent)
    : QWidget(parent), m_entries(std::move(entries)) {
    setObjectName(QStringLiteral("offlineSettingsScreen"));
    OfflineTheme::apply(this);
    const ScreenPageFrame frame(
        this, {.titleBar = ScreenTitleBar::Options{.title = kTitle,
                                                   .objectName = QStringLiteral("offlineSettingsBar"),
                                                   .backToolTip = QStringLiteral("Voltar"),
                                                   .backObjectName = QStringLiteral("offlineSettingsBack")},
               .scroll = {.objectName = QStringLiteral("offlineSettingsScroll")},
               .column = ScreenPageFrame::ColumnOptions{.margins = {24, 20, 24, 24}, .spacing = 12}});
    connect(frame.titleBar(), &ScreenTitleBar::backClicked, this, [this] { FullPageRoute::pop(this); });
    QWidget *content = frame.content();
    QVBoxLayout *column = frame.contentLayout();
    auto *intro = new QLabel(kIntro, content);
    intro->setObjectName(QStringLiteral("offlineSettingsIntro"));
    intro->setTextFormat(Qt::PlainText);
    intro->setWordWrap(true);
    column->addWidget(intro);
    for (int i = 0; i < m_entries.size(); ++i) {
        QPushButton *card = settingsCard(m_entries[i], content);
        // The index is captured by value, since i changes with each turn of the loop. The slot
        // cannot await, so spawn() starts the coroutine.
        connect(card, &QPushButton::clicked, this, [this, i] { spawn(open(i)); });
        column->addWidget(card);
        m_cards.append(card);
    }
    column->addStretch(1);
    // Focus given to the screen goes to the first card, so the keyboard works at once. With no
    // entries there is no proxy.
    if (!m_cards.isEmpty()) {
        setFocusProxy(m_cards.first());
    }
}

// A bad index, an entry without a page function and a function that returns null all end quietly
// with nothing pushed. With three entries, 0 to 2 go on, while -1 and 3 return at the first test.
// Bounds are tested before page, because indexing a QList out of range is undefined.
QCoro::Task<> OfflineSettingsScreen::open(int index) {
    if (index < 0 || index >= m_entries.size() || !m_entries[index].page) {
        co_return;
    }
    QWidget *page = m_entries[index].page();
    if (!page) {
        co_return;
    }
    // No member is used after this await, so the rest of the coroutine does not depend on the
    // screen still being there.
    co_await Router::pushPageFrom(this, page);
}

}  // namespace qv
