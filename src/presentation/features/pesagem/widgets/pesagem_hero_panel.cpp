/*
 * Shows the ticket's step, the live weight and three chips of earlier weights. Two independent
 * inputs feed it: setTicket rewrites the caption and the chips, while setPesoAoVivo touches only
 * the large figures. Those figures are a widget of their own whose size comes from a sample text,
 * so frequent weight changes cost a repaint and no new layout. The getters read back from the
 * labels what is on screen, so the panel keeps no copy of the ticket or of the weight.
 */
#include "presentation/features/pesagem/widgets/pesagem_hero_panel.h"

#include "domain/entities/pesagem_camera_operacional.h"
#include "domain/entities/pesagem_ticket_operacional.h"
#include "presentation/features/pesagem/state/pesagem_veicular_format.h"
#include "presentation/widgets/finance/finance_palette.h"

#include <QFontDatabase>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

namespace qv {

using namespace Qt::StringLiterals;

namespace {

QFont pesagemHeroFonte(int pixelSize, bool bold) {
    // The platform's fixed-pitch font gives digits one width, so the weight does not jitter as its
    // figures change; the Monospace hint steers the choice if that family has to be substituted.
    QFont font = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    font.setPixelSize(pixelSize);
    font.setBold(bold);
    font.setStyleHint(QFont::Monospace);
    return font;
}

QLabel *pesagemHeroChip(QWidget *parent) {
    auto *label = new QLabel(parent);
    label->setContentsMargins(10, 4, 10, 4);
    label->setStyleSheet(u"QLabel { border: 1px solid palette(mid); border-radius: 12px; }"_s);
    return label;
}

}  // namespace

// ----- the figures -----

PesagemPesoDisplay::PesagemPesoDisplay(int pixelSize, const QString &amostra, QWidget *parent)
    : QWidget(parent), m_amostra(amostra) {
    setFont(pesagemHeroFonte(pixelSize, true));
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    // paintEvent draws only the text and fills no background, so Qt must clear the area first;
    // declared opaque, the widget would keep the old figures under the new ones.
    setAttribute(Qt::WA_OpaquePaintEvent, false);
}

void PesagemPesoDisplay::setText(const QString &text) {
    // Readings often repeat, and an equal text schedules no paint. A new one needs only update(),
    // not updateGeometry(), because sizeHint does not depend on m_text.
    if (text == m_text) {
        return;
    }
    m_text = text;
    update();
}

void PesagemPesoDisplay::setColor(const QColor &color) {
    if (color == m_color) {
        return;
    }
    m_color = color;
    update();
}

QSize PesagemPesoDisplay::sizeHint() const {
    const QFontMetrics metrics(font());
    // The sample alone sets the width: with a fixed advance of 34 pixels, the 13 characters of
    // "000.000,00 kg" give 13 * 34 + 4 = 446, whether the weight shown is short or long. A longer
    // format needs a longer sample.
    return {metrics.horizontalAdvance(m_amostra) + 4, metrics.height() + 2};
}

void PesagemPesoDisplay::paintEvent(QPaintEvent *) {
    ++m_pinturas;
    QPainter painter(this);
    painter.setFont(font());
    // Until setColor is called the colour is invalid, and the text then follows the palette.
    painter.setPen(m_color.isValid() ? m_color : palette().color(QPalette::WindowText));
    painter.drawText(rect(), Qt::AlignLeft | Qt::AlignVCenter, m_text);
}

// ----- the panel -----

PesagemHeroPanel::PesagemHeroPanel(QWidget *parent) : QWidget(parent) {
    const FinancePalette palette = FinancePalette::of(this);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(6);
    m_etapa = new QLabel(this);
    m_etapa->setStyleSheet(u"color: %1; font-weight: 700;"_s.arg(palette.accent.name()));
    m_legenda = new QLabel(u"PESO ATUAL"_s, this);
    m_legenda->setStyleSheet(u"color: %1; font-weight: 700; letter-spacing: 1px;"_s.arg(palette.textMuted.name()));
    m_peso = new PesagemPesoDisplay(56, u"000.000,00 kg"_s, this);
    // Before the first reading the panel shows zero in the offline colour.
    m_peso->setText(pesagemFormatarKgAoVivo(0));
    m_peso->setColor(kLaranja);
    auto *chips = new QHBoxLayout;
    chips->setSpacing(8);
    m_anterior = pesagemHeroChip(this);
    m_ultima = pesagemHeroChip(this);
    auto *diferenca = new QWidget(this);
    diferenca->setObjectName(u"pesagemChipDiferenca"_s);
    // The border is bound to the object name so that it frames the container and is not inherited
    // by the two labels inside. They are separate labels so that the value can be coloured without
    // its caption.
    diferenca->setStyleSheet(u"#pesagemChipDiferenca { border: 1px solid palette(mid); border-radius: 12px; }"_s);
    auto *diferencaLayout = new QHBoxLayout(diferenca);
    diferencaLayout->setContentsMargins(10, 4, 10, 4);
    diferencaLayout->setSpacing(0);
    m_diferenca = new QLabel(u"Diferenca: "_s, diferenca);
    m_diferencaValor = new QLabel(diferenca);
    diferencaLayout->addWidget(m_diferenca);
    diferencaLayout->addWidget(m_diferencaValor);
    chips->addWidget(m_anterior);
    chips->addWidget(m_ultima);
    chips->addWidget(diferenca);
    chips->addStretch(1);
    layout->addWidget(m_etapa);
    layout->addWidget(m_legenda);
    layout->addWidget(m_peso);
    layout->addLayout(chips);
    // Must come last: it writes to the labels created above.
    setTicket(nullptr);
}

void PesagemHeroPanel::setTicket(const PesagemTicketOperacional *ticket) {
    m_etapa->setText(pesagemCameraLegendaEtapa(pesagemCameraDaEtapa(ticket)));
    // Without a ticket the three weights become 0 and go through the same formatter, so no chip
    // keeps a figure from the ticket shown before.
    const double anterior = ticket ? ticket->pesoAnterior : 0;
    const double ultima = ticket ? ticket->pesoUltimaCaptura() : 0;
    const double diferenca = ticket ? ticket->ultimaDiferenca : 0;
    m_anterior->setText(u"Peso anterior: "_s + pesagemFormatarKgOuTraco(anterior));
    m_ultima->setText(u"Ultima pesagem: "_s + pesagemFormatarKgOuTraco(ultima));
    m_diferencaValor->setText(pesagemFormatarKgOuTraco(diferenca));
    // The sign is kept as a property for corDiferenca, which would otherwise have to parse the
    // style sheet. A difference of 350 is green and bold; 0 or -20 clears the style, which also
    // removes the green left by an earlier ticket.
    m_diferencaValor->setProperty("positiva", diferenca > 0);
    m_diferencaValor->setStyleSheet(diferenca > 0 ? u"color: %1; font-weight: 700;"_s.arg(kVerde.name()) : QString());
}

void PesagemHeroPanel::setPesoAoVivo(double kg, bool online) {
    // Text and colour are compared separately, so a scale that goes offline at an unchanged weight
    // still repaints, for the colour alone.
    m_peso->setText(pesagemFormatarKgAoVivo(kg));
    m_peso->setColor(online ? kVerde : kLaranja);
}

QString PesagemHeroPanel::legendaEtapa() const { return m_etapa->text(); }
QString PesagemHeroPanel::chipPesoAnterior() const { return m_anterior->text(); }
QString PesagemHeroPanel::chipUltimaPesagem() const { return m_ultima->text(); }

QString PesagemHeroPanel::chipDiferenca() const { return m_diferenca->text() + m_diferencaValor->text(); }

QColor PesagemHeroPanel::corDiferenca() const {
    return m_diferencaValor->property("positiva").toBool() ? kVerde : m_diferencaValor->palette().color(QPalette::WindowText);
}

}  // namespace qv
