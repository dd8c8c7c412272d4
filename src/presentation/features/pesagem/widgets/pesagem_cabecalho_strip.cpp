/*
 * Shows a weighing's header values as captioned items in a wrapping row, with a connection mark
 * and a settings menu to the right. The constructor builds the items once; afterwards setValores
 * refreshes the texts and hands the weight and connection state to setPesoAoVivo, which can also
 * be called alone when just the scale changes. Both routes share the remembered online state, so
 * the mark is restyled only when that state flips. Menu choices leave as signals and open nothing
 * here.
 */
#include "presentation/features/pesagem/widgets/pesagem_cabecalho_strip.h"

#include "core_ui/theme/readable_color.h"
#include "presentation/features/pesagem/view/pesagem_veicular_screen.h"
#include "presentation/features/pesagem/widgets/pesagem_hero_panel.h"
#include "presentation/widgets/finance/finance_palette.h"
#include "presentation/widgets/flow_layout.h"
#include "presentation/widgets/paint/quarv_icon.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QToolButton>
#include <QVBoxLayout>

namespace qv {

using namespace Qt::StringLiterals;

PesagemCabecalhoStrip::PesagemCabecalhoStrip(QWidget *parent) : QWidget(parent) {
    const FinancePalette palette = FinancePalette::of(this);
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(16, 10, 16, 10);
    layout->setSpacing(12);
    m_itens = new QWidget(this);
    auto *flow = new QuarvFlowLayout(18, m_itens);
    flow->setContentsMargins(0, 0, 0, 0);
    m_ticket = item(PesagemVeicularTexts::rotuloTicket, true);
    m_status = item(PesagemVeicularTexts::rotuloStatus, false);
    // Appending works because the style set by item() ends in a semicolon, giving "font-weight:
    // 700; font-size: 15px;" followed by the colour.
    m_status->setStyleSheet(m_status->styleSheet() + u"color: %1;"_s.arg(palette.accent.name()));
    m_placa = item(PesagemVeicularTexts::rotuloPlaca, false);
    m_cliente = item(PesagemVeicularTexts::rotuloCliente, false);
    m_motorista = item(PesagemVeicularTexts::rotuloMotorista, false);
    {
        // The weight has its own display widget instead of a QLabel, so item() can't build it.
        // Items appear in the order they are added, which puts this block between driver and
        // date/time.
        auto *box = new QWidget(m_itens);
        auto *v = new QVBoxLayout(box);
        v->setContentsMargins(0, 0, 0, 0);
        v->setSpacing(2);
        auto *label = new QLabel(PesagemVeicularTexts::rotuloPesoBalanca, box);
        label->setStyleSheet(u"color: %1; font-size: 11px;"_s.arg(palette.textMuted.name()));
        m_peso = new PesagemPesoDisplay(15, u"000.000,00 kg"_s, box);
        v->addWidget(label);
        v->addWidget(m_peso);
        flow->addWidget(box);
    }
    m_dataHora = item(PesagemVeicularTexts::rotuloDataHora, false);
    layout->addWidget(m_itens, 1);

    m_ponto = new QLabel(u"●"_s, this);
    m_online = new QLabel(this);
    layout->addWidget(m_ponto, 0, Qt::AlignVCenter);
    layout->addWidget(m_online, 0, Qt::AlignVCenter);

    m_menuButton = new QToolButton(this);
    m_menuButton->setToolTip(PesagemVeicularTexts::configuracoes);
    m_menuButton->setAccessibleName(PesagemVeicularTexts::configuracoes);
    m_menuButton->setIcon(QuarvIcon(QuarvGlyph::settings).toQIcon(20, palette.text));
    m_menuButton->setPopupMode(QToolButton::InstantPopup);
    m_menuButton->setAutoRaise(true);
    // Without a focus policy, opening the menu doesn't take keyboard focus from the field being
    // typed in.
    m_menuButton->setFocusPolicy(Qt::NoFocus);
    m_menu = new QMenu(m_menuButton);
    m_menu->addAction(PesagemVeicularTexts::configurarBalanca, this, &PesagemCabecalhoStrip::configurarBalancaPedido);
    m_menu->addAction(PesagemVeicularTexts::configurarDvr, this, &PesagemCabecalhoStrip::configurarDvrPedido);
    m_menuButton->setMenu(m_menu);
    layout->addWidget(m_menuButton, 0, Qt::AlignVCenter);
    // No state is known yet, so this first call fills the dot and the offline text even though
    // false equals the initial m_onlineMarcado.
    setPesoAoVivo(pesagemFormatarKgAoVivo(0), false);
}

// Needs m_itens with its layout already installed, since the new box is added there. Only the
// value label is returned; the caption above it never changes.
QLabel *PesagemCabecalhoStrip::item(const QString &rotulo, bool grande) {
    const FinancePalette palette = FinancePalette::of(this);
    auto *box = new QWidget(m_itens);
    auto *v = new QVBoxLayout(box);
    v->setContentsMargins(0, 0, 0, 0);
    v->setSpacing(2);
    auto *label = new QLabel(rotulo, box);
    label->setStyleSheet(u"color: %1; font-size: 11px;"_s.arg(palette.textMuted.name()));
    auto *value = new QLabel(box);
    // Names and plates are data, so something like "<b>" in them is shown literally and not read
    // as markup.
    value->setTextFormat(Qt::PlainText);
    // The caption is stored on the value label because valor() finds items by it.
    value->setProperty("rotulo", rotulo);
    value->setStyleSheet(u"font-weight: 700; font-size: %1px;"_s.arg(grande ? 20 : 15));
    v->addWidget(label);
    v->addWidget(value);
    m_itens->layout()->addWidget(box);
    return value;
}

void PesagemCabecalhoStrip::setValores(const PesagemCabecalhoValores &valores, bool online) {
    const auto set = [](QLabel *label, const QString &text) {
        if (label->text() != text) {
            label->setText(text);
        }
    };
    set(m_ticket, valores.ticket);
    set(m_status, valores.status);
    set(m_placa, valores.placa);
    set(m_cliente, valores.cliente);
    set(m_motorista, valores.motorista);
    set(m_dataHora, valores.dataHora);
    setPesoAoVivo(valores.pesoBalanca, online);
}

void PesagemCabecalhoStrip::setPesoAoVivo(const QString &texto, bool online) {
    const QColor cor = online ? PesagemHeroPanel::kVerde : PesagemHeroPanel::kLaranja;
    m_peso->setText(texto);
    m_peso->setColor(cor);
    // Weight readings can arrive often, while the style sheets below depend on the online state
    // alone. Two online readings in a row therefore change the number but restyle nothing.
    if (!m_onlineConhecido || m_onlineMarcado != online) {
        m_onlineConhecido = true;
        // From here to the end of the block texto is this colour and hides the weight text
        // parameter, which has already been used above.
        m_onlineMarcado = online;
        // The status's green or orange, darkened in its hue until it reads on the strip.
        const QColor texto = readableTextColor(cor, FinancePalette::of(this).surface);
        m_ponto->setStyleSheet(u"color: %1;"_s.arg(texto.name()));
        m_online->setText(online ? PesagemVeicularTexts::balancaOnline : PesagemVeicularTexts::balancaOffline);
        m_online->setStyleSheet(u"color: %1; font-weight: 600;"_s.arg(texto.name()));
    }
}

QString PesagemCabecalhoStrip::valor(const QString &rotulo) const {
    if (rotulo == PesagemVeicularTexts::rotuloPesoBalanca) {
        return m_peso->text();
    }
    // A label added with item() must also be listed here, or its caption yields an empty string.
    for (const QLabel *label : {m_ticket, m_status, m_placa, m_cliente, m_motorista, m_dataHora}) {
        if (label->property("rotulo").toString() == rotulo) {
            return label->text();
        }
    }
    return {};
}

QString PesagemCabecalhoStrip::textoOnline() const { return m_online->text(); }

}  // namespace qv
