/*
 * Draws the two parties of a purchase side by side and, above them, the notice about a payee
 * change that was not written. The card holds no payment logic: clicks go out through the
 * callbacks given at construction, and everything shown comes in through setView. The frame and
 * the notice are built once, while the columns stay empty until the first setView and are replaced
 * only when the view differs. The buttons are enabled or disabled on every call, so a saving state
 * reaches new and old columns alike.
 */
#include "presentation/features/caixa/widgets/caixa_payment_parties_card.h"

#include "presentation/features/payments/widgets/usuario_pagamento_avatar.h"
#include "presentation/widgets/paint/quarv_icon.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

using namespace Qt::Literals::StringLiterals;

namespace qv {

namespace {

// Half the side of the avatar and of the initial circle, which is therefore 56 pixels wide. The
// circle's style sheet repeats the 28 as its border radius, and with another value there it would
// no longer be round.
constexpr int kPartyRadius = 28;

// The initial in a plain circle, for a party without a saved payee.
class PartyInitialCircle : public QLabel {
public:
    // " ana " shows "A"; an empty or blank name shows "?".
    explicit PartyInitialCircle(const QString &name) {
        const QString trimmed = name.trimmed();
        setText(trimmed.isEmpty() ? u"?"_s : trimmed.left(1).toUpper());
        setObjectName(u"caixaPartyInitial"_s);
        setAlignment(Qt::AlignCenter);
        setFixedSize(2 * kPartyRadius, 2 * kPartyRadius);
        setStyleSheet(u"background: #E2E8F0; color: #334155; border-radius: 28px; font-weight: 600;"
                      u" font-size: 18pt;"_s);
    }
};

// Plain text is set explicitly, so a name containing angle brackets is shown as typed and not read
// as rich text. The height is capped: with a line spacing of 17 the label is at most 36 pixels
// high, and text beyond that is cut off.
QLabel *caixaPartyCardLabel(const QString &text, const QString &style) {
    auto *label = new QLabel(text);
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    label->setStyleSheet(style);
    // Two lines at most.
    label->setMaximumHeight(label->fontMetrics().lineSpacing() * 2 + 2);
    return label;
}

}  // namespace

// The actions are moved into the card and stay there for its lifetime; setView hands them to each
// new pair of columns.
CaixaPaymentPartiesCard::CaixaPaymentPartiesCard(Actions actions, QWidget *parent)
    : QWidget(parent), m_actions(std::move(actions)) {
    setObjectName(u"caixaPartiesCard"_s);
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 16, 0, 0);
    auto *frame = new QFrame;
    frame->setObjectName(u"caixaPartiesFrame"_s);
    // The selector names the frame by its object name, so the border is not inherited by the
    // labels and columns inside it.
    frame->setStyleSheet(u"#caixaPartiesFrame { border: 1px solid palette(mid); border-radius: 8px; }"_s);
    outer->addWidget(frame);
    auto *layout = new QVBoxLayout(frame);
    layout->setContentsMargins(12, 12, 12, 12);
    auto *heading = new QLabel(CaixaPaymentPartiesTexts::kParticipantes);
    QFont font = heading->font();
    font.setBold(true);
    font.setPointSizeF(font.pointSizeF() * 1.1);
    heading->setFont(font);
    layout->addWidget(heading);
    auto *hint = new QLabel(CaixaPaymentPartiesTexts::kParticipantesHint);
    hint->setStyleSheet(u"color: palette(placeholder-text);"_s);
    hint->setWordWrap(true);
    layout->addWidget(hint);

    m_pending = new QFrame;
    m_pending->setObjectName(u"caixaPayeePending"_s);
    m_pending->setStyleSheet(u"#caixaPayeePending { background: #FEF2F2; border: 1px solid #DC2626;"
                             u" border-radius: 6px; }"_s);
    auto *pending = new QVBoxLayout(m_pending);
    // The text is left empty here; setView fills it together with the visibility of the notice.
    m_pendingText = new QLabel;
    m_pendingText->setTextFormat(Qt::PlainText);
    m_pendingText->setWordWrap(true);
    m_pendingText->setStyleSheet(u"color: #B91C1C; border: none;"_s);
    pending->addWidget(m_pendingText);
    auto *pendingButtons = new QHBoxLayout;
    pendingButtons->addStretch(1);
    auto *undo = new QPushButton(CaixaPaymentPartiesTexts::kDesfazer);
    connect(undo, &QPushButton::clicked, this, [this] {
        // Calling an empty std::function throws, so an action that was not supplied makes the
        // button do nothing.
        if (m_actions.desfazer) m_actions.desfazer();
    });
    auto *retry = new QPushButton(CaixaPaymentPartiesTexts::kTentarNovamente);
    connect(retry, &QPushButton::clicked, this, [this] {
        if (m_actions.tentarNovamente) m_actions.tentarNovamente();
    });
    pendingButtons->addWidget(undo);
    pendingButtons->addWidget(retry);
    m_pendingButtons = {undo, retry};
    pending->addLayout(pendingButtons);
    // Hidden until a setView call brings a message.
    m_pending->hide();
    // Above the parties: what stops the payment comes first.
    layout->addWidget(m_pending);
    // Holds no columns yet; trouxeColumn() and recebedorColumn() give null until the first
    // setView.
    m_columns = new QHBoxLayout;
    m_columns->setSpacing(12);
    layout->addLayout(m_columns);
}

// Builds one column without a parent and records its button in m_trocar. The caller puts the
// column into the layout, and must clear m_trocar before it builds a new pair.
QWidget *CaixaPaymentPartiesCard::partyCard(const QString &title, const CaixaPartyColumn &party,
                                            const std::function<void()> &onTrocar) {
    // The avatar has a column of its own beside the texts, so however the
    // texts wrap it never lies over them.
    auto *column = new QWidget;
    auto *row = new QHBoxLayout(column);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(10);
    auto *avatarColumn = new QVBoxLayout;
    avatarColumn->setContentsMargins(0, 0, 0, 0);
    row->addLayout(avatarColumn);
    auto *layout = new QVBoxLayout;
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(4);
    row->addLayout(layout, 1);
    // A party with an avatar id gets the avatar of a saved payee, any other just its initial.
    if (party.avatarId) {
        UsuarioPagamentoAvatar::Config config;
        config.usuarioId = *party.avatarId;
        config.nome = party.avatarName;
        config.temFoto = party.temFoto;
        config.fotoUrl = party.fotoUrl;
        config.radius = kPartyRadius;
        // Without a photo there is nothing to enlarge, so the preview on hover follows temFoto.
        config.hoverPreview = party.temFoto;
        auto *avatar = new UsuarioPagamentoAvatar(config);
        avatar->setObjectName(u"caixaPartyAvatar"_s);
        avatarColumn->addWidget(avatar);
    } else {
        avatarColumn->addWidget(new PartyInitialCircle(party.name));
    }
    // The stretch keeps the avatar at the top when the texts beside it are taller.
    avatarColumn->addStretch(1);
    auto *titleLabel = caixaPartyCardLabel(title, u"font-size: 9pt;"_s);
    layout->addWidget(titleLabel);
    auto *name = caixaPartyCardLabel(party.name.isEmpty() ? CaixaPaymentPartiesTexts::kSemNome : party.name, u"font-weight: 600;"_s);
    name->setObjectName(u"caixaPartyName"_s);
    layout->addWidget(name);
    if (!party.subtitle.trimmed().isEmpty()) {
        auto *subtitle = caixaPartyCardLabel(party.subtitle.trimmed(), u"color: palette(placeholder-text); font-size: 9pt;"_s);
        subtitle->setObjectName(u"caixaPartySubtitle"_s);
        layout->addWidget(subtitle);
    }
    auto *trocar = new QPushButton(CaixaPaymentPartiesTexts::kTrocar);
    trocar->setFlat(true);
    trocar->setIcon(QuarvIcon(QuarvGlyph::swapHoriz).toQIcon(16, QColor(u"#2563EB"_s)));
    // Both columns have a button with the same visible text; adding the title tells them apart for
    // a screen reader.
    trocar->setAccessibleName(CaixaPaymentPartiesTexts::kTrocar + u" "_s + title);
    // The lambda holds its own copy of the callback, so it does not depend on the reference passed
    // in.
    connect(trocar, &QPushButton::clicked, this, [onTrocar] {
        if (onTrocar) onTrocar();
    });
    m_trocar.append(trocar);
    layout->addWidget(trocar, 0, Qt::AlignLeft);
    layout->addStretch(1);
    return column;
}

void CaixaPaymentPartiesCard::setView(const CaixaPartiesView &view, bool saving,
                                      const std::optional<QString> &pendingMessage) {
    // The first call always builds, since m_view is still empty. Later calls with an equal view,
    // such as when only saving changes, leave the columns in place.
    if (!m_view || *m_view != view) {
        m_view = view;
        // The list points at buttons inside the old columns, which are about to be deleted; left
        // in place, the loop further down would reach them after their deletion.
        m_trocar.clear();
        for (QWidget *old : {m_trouxe, m_recebedor}) {
            if (old) {
                // The deletion waits for the event loop, so hiding keeps the old columns from
                // being seen next to the new ones.
                old->hide();
                old->deleteLater();
            }
        }
        m_trouxe = partyCard(CaixaPaymentPartiesTexts::kQuemTrouxe, view.trouxe, m_actions.trocarTrouxe);
        m_trouxe->setObjectName(u"caixaPartyTrouxe"_s);
        m_recebedor = partyCard(CaixaPaymentPartiesTexts::kQuemRecebe, view.recebedor, m_actions.trocarRecebedor);
        m_recebedor->setObjectName(u"caixaPartyRecebedor"_s);
        m_columns->addWidget(m_trouxe, 1, Qt::AlignTop);
        m_columns->addWidget(m_recebedor, 1, Qt::AlignTop);
    }
    // Runs after the rebuild, so columns created during a save start with their button disabled.
    for (QPushButton *button : m_trocar) {
        button->setEnabled(!saving);
    }
    // The message alone decides whether the notice is visible; during a retry it stays on screen
    // with both its buttons disabled.
    m_pending->setVisible(pendingMessage.has_value());
    m_pendingText->setText(pendingMessage.value_or(QString()));
    for (QPushButton *button : m_pendingButtons) {
        button->setEnabled(!saving);
    }
}

}  // namespace qv
