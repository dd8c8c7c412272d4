/*
 * Builds the ticket's history as rows of labels, grouped under section headings. setTicket is the
 * one way in: it throws the previous content away, asks pesagemTimelineSecoes for the sections and
 * creates a fresh content widget, or a single notice when there is nothing to list. The rows keep
 * no link to the ticket, so a ticket changed later must be applied again to be seen. Two counters
 * tell how often this happened and how many entries the last build gave.
 */
#include "presentation/features/pesagem/widgets/pesagem_timeline_panel.h"

#include "domain/entities/pesagem_ticket_operacional.h"
#include "presentation/features/pesagem/state/pesagem_veicular_format.h"
#include "presentation/features/pesagem/widgets/dvr_icones.h"
#include "presentation/widgets/finance/finance_palette.h"
#include "presentation/widgets/paint/quarv_icon.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace qv {

using namespace Qt::StringLiterals;

namespace {

constexpr int kPesagemTimelineIcone = 18;

QPixmap pesagemTimelineIcone(PesagemTimelineEntrada::Icone icone, const QColor &color) {
    switch (icone) {
    case PesagemTimelineEntrada::Icone::caixa:
        return QuarvIcon(QuarvGlyph::inventory).pixmap(kPesagemTimelineIcone, color);
    case PesagemTimelineEntrada::Icone::historico:
        return QuarvIcon(QuarvGlyph::history).pixmap(kPesagemTimelineIcone, color);
    case PesagemTimelineEntrada::Icone::camera:
        // The camera leaves the switch for the return below, which also gives a result for a value
        // outside the enumeration.
        break;
    }
    return dvrIconeCamera(kPesagemTimelineIcone, color).pixmap(kPesagemTimelineIcone);
}

QWidget *pesagemTimelineLinha(const PesagemTimelineEntrada &entrada, const FinancePalette &palette, QWidget *parent) {
    auto *row = new QWidget(parent);
    auto *layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 4, 0, 4);
    layout->setSpacing(10);
    auto *icon = new QLabel(row);
    icon->setPixmap(pesagemTimelineIcone(entrada.icone, palette.accent));
    icon->setAlignment(Qt::AlignTop);
    layout->addWidget(icon);
    auto *texts = new QVBoxLayout;
    texts->setSpacing(2);
    auto *title = new QLabel(entrada.titulo, row);
    // Titles and details come from ticket data. Plain text keeps a value such as "<b>A</b>"
    // visible as typed, where the label's automatic detection could render it as markup.
    title->setTextFormat(Qt::PlainText);
    title->setStyleSheet(u"font-weight: 700;"_s);
    title->setWordWrap(true);
    texts->addWidget(title);
    // An empty detail gets no label, since even a blank one would take up a line and the spacing
    // above it.
    if (!entrada.detalhe.isEmpty()) {
        auto *detail = new QLabel(entrada.detalhe, row);
        detail->setTextFormat(Qt::PlainText);
        detail->setWordWrap(true);
        detail->setStyleSheet(u"color: %1;"_s.arg(palette.textMuted.name()));
        texts->addWidget(detail);
    }
    // The stretch of 1 gives the texts the spare width, which keeps the time against the right
    // edge and lets long texts wrap.
    layout->addLayout(texts, 1);
    // An entry without a creation time simply has no third column, and its texts run to the edge.
    if (entrada.criadoEm) {
        auto *time = new QLabel(pesagemFormatarHoraTimeline(*entrada.criadoEm), row);
        time->setAlignment(Qt::AlignRight | Qt::AlignTop);
        time->setStyleSheet(u"color: %1;"_s.arg(palette.textMuted.name()));
        layout->addWidget(time);
    }
    return row;
}

}  // namespace

PesagemTimelinePanel::PesagemTimelinePanel(QWidget *parent) : QWidget(parent) {
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(8);
    auto *title = new QLabel(kTitulo, this);
    const FinanceTextStyle style = FinanceDashboardTheme::tituloSecao(this);
    title->setFont(style.font);
    title->setStyleSheet(u"color: %1;"_s.arg(style.color.name()));
    layout->addWidget(title);
    // The heading stays outside this layout, so it survives each rebuild. The layout must exist
    // before setTicket runs below.
    m_corpo = new QVBoxLayout;
    m_corpo->setContentsMargins(0, 0, 0, 0);
    layout->addLayout(m_corpo);
    setTicket(nullptr);
}

void PesagemTimelinePanel::setTicket(const PesagemTicketOperacional *ticket) {
    // The build made by the constructor counts too, so a new panel already reports 1.
    ++m_reconstrucoes;
    m_linhas = 0;
    // Null only on the first call. Deleting the content also deletes the labels and rows parented
    // to it, and doing so at once, not later, means old and new rows never stand together.
    if (m_conteudo) {
        m_corpo->removeWidget(m_conteudo);
        delete m_conteudo;
    }
    m_conteudo = new QWidget(this);
    auto *layout = new QVBoxLayout(m_conteudo);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(4);
    // Read at every build, so the new rows take the colours in force now.
    const FinancePalette palette = FinancePalette::of(this);
    // Captures locals by reference, so it must not outlive this call.
    const auto aviso = [&](const QString &text) {
        auto *label = new QLabel(text, m_conteudo);
        label->setStyleSheet(u"color: %1;"_s.arg(palette.textMuted.name()));
        layout->addWidget(label);
    };
    if (!ticket) {
        aviso(kSemTicket);
    } else {
        const QList<PesagemTimelineSecao> secoes = pesagemTimelineSecoes(*ticket);
        // With no sections the loop below adds nothing, and the notice is the whole content;
        // linhas() is then 0, as it is without a ticket.
        if (secoes.isEmpty()) {
            aviso(kNenhumRegistro);
        }
        for (const PesagemTimelineSecao &secao : secoes) {
            auto *heading = new QLabel(secao.titulo, m_conteudo);
            heading->setStyleSheet(u"color: %1; font-weight: 700; margin-top: 6px;"_s.arg(palette.textMuted.name()));
            layout->addWidget(heading);
            for (const PesagemTimelineEntrada &entrada : secao.entradas) {
                layout->addWidget(pesagemTimelineLinha(entrada, palette, m_conteudo));
                // Counts entries, not headings: sections of 2 and 3 entries give 5.
                ++m_linhas;
            }
        }
    }
    m_corpo->addWidget(m_conteudo);
}

}  // namespace qv
