/*
 * Sends a simulated emission and shows its answer in a card, with a list of earlier documents
 * below. emitir() stores the answer in m_last, lets showResult() fill the card and then awaits
 * loadHist(), which replaces m_historico and has showHistory() rebuild the list. The history is
 * also read once when the screen is built. m_busy covers the emission only, not the reading of the
 * history.
 */
#include "presentation/features/fiscal/view/fiscal_mock_emissao_screen.h"

#include "core/async/guarded.h"
#include "core/async/spawn.h"
#include "core/state/app_scope.h"
#include "infrastructure/fiscal/fiscal_nfe_data_source.h"
#include "presentation/features/fiscal/state/fiscal_mock_emissao_rules.h"
#include "presentation/widgets/screen_page_frame.h"
#include "presentation/widgets/screen_title_bar.h"

#include <QCheckBox>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

namespace qv {

namespace {
namespace MockTextos = fiscal_mock_texts;
}  // namespace

// Builds the form, the result card and the history from top to bottom in the frame's column. The
// card starts hidden, as there is no answer yet, and loadHist() is started last because it fills
// m_history.
FiscalMockEmissaoScreen::FiscalMockEmissaoScreen(QWidget *parent) : QWidget(parent) {
    setObjectName(QStringLiteral("fiscalMockEmissaoScreen"));
    const ScreenPageFrame frame(
        this, {.titleBar = ScreenTitleBar::Options{.title = MockTextos::kTitle,
                                                   .objectName = QStringLiteral("fiscalMockTitleBar"),
                                                   .backToolTip = QStringLiteral("Voltar"),
                                                   .backObjectName = QStringLiteral("fiscalMockBack")},
               .column = ScreenPageFrame::ColumnOptions{},
               .pageSpacing = -1});
    frame.titleBar()->popPageOrCloseOnBack(this);
    QWidget *content = frame.content();
    QVBoxLayout *column = frame.contentLayout();

    auto *intro = new QLabel(MockTextos::kIntro, content);
    intro->setWordWrap(true);
    column->addWidget(intro);

    m_numero = new QLineEdit(content);
    m_numero->setObjectName(QStringLiteral("fiscalMockNumero"));
    m_numero->setPlaceholderText(MockTextos::kNumero);
    // Only a hint for on-screen keyboards; other characters can still be typed, and
    // fiscalMockNumeroPedido() interprets the text when it is sent.
    m_numero->setInputMethodHints(Qt::ImhDigitsOnly);
    column->addWidget(new QLabel(MockTextos::kNumero, content));
    column->addWidget(m_numero);

    m_rejeicao = new QCheckBox(MockTextos::kRejeicao, content);
    m_rejeicao->setObjectName(QStringLiteral("fiscalMockRejeicao"));
    column->addWidget(m_rejeicao);

    m_emitir = new QPushButton(MockTextos::kEmitir, content);
    m_emitir->setObjectName(QStringLiteral("fiscalMockEmitir"));
    connect(m_emitir, &QPushButton::clicked, this, [this] { spawn(emitir()); });
    column->addWidget(m_emitir);

    m_card = new QFrame(content);
    m_card->setObjectName(QStringLiteral("fiscalMockResultado"));
    m_card->setFrameShape(QFrame::StyledPanel);
    auto *cardLayout = new QVBoxLayout(m_card);
    // Creates the card's four lines once; showResult() then changes only their texts. The first
    // line serves as a heading, in a heavier weight and 15 percent larger: 10 points become 11.5.
    for (int i = 0; i < 4; ++i) {
        auto *line = new QLabel(m_card);
        line->setWordWrap(true);
        // Lets the user select and copy the values of the result with the mouse.
        line->setTextInteractionFlags(Qt::TextSelectableByMouse);
        if (i == 0) {
            QFont font = line->font();
            font.setWeight(QFont::DemiBold);
            font.setPointSizeF(font.pointSizeF() * 1.15);
            line->setFont(font);
        }
        m_cardLines.append(line);
        cardLayout->addWidget(line);
    }
    m_card->hide();
    column->addWidget(m_card);

    auto *heading = new QLabel(MockTextos::kHistorico, content);
    QFont headingFont = heading->font();
    headingFont.setWeight(QFont::DemiBold);
    heading->setFont(headingFont);
    column->addWidget(heading);

    m_history = new QListWidget(content);
    m_history->setObjectName(QStringLiteral("fiscalMockHistorico"));
    m_history->setMinimumHeight(200);
    // The stretch of 1 gives the list the height left over in the column, on top of its minimum of
    // 200 pixels.
    column->addWidget(m_history, 1);


    spawn(loadHist());
}

// Derives the card from m_last. No lines means that the card is hidden and the labels are left as
// they are.
void FiscalMockEmissaoScreen::showResult() {
    const std::optional<QStringList> lines = fiscalMockResultLines(m_last);
    m_card->setVisible(lines.has_value());
    if (!lines) {
        return;
    }
    // Bounded by both lists, so neither the labels nor the lines are read past their end if their
    // numbers differ.
    for (int i = 0; i < m_cardLines.size() && i < lines->size(); ++i) {
        m_cardLines.at(i)->setText(lines->at(i));
    }
}

// Rebuilds the list from m_historico, in the order in which the documents were received.
void FiscalMockEmissaoScreen::showHistory() {
    m_history->clear();
    for (const QJsonObject &doc : m_historico) {
        const QString subtitle = fiscalMockHistorySubtitle(doc);
        // Title and subtitle share one item, split by a line break. The break is added only with a
        // subtitle, so a document without one takes a single line.
        m_history->addItem(fiscalMockHistoryTitle(doc) + (subtitle.isEmpty() ? QString() : u'\n' + subtitle));
    }
}

// Runs one emission at a time. The flag also stops direct calls of this public method, which the
// disabled button alone would not.
QCoro::Task<> FiscalMockEmissaoScreen::emitir() {
    if (m_busy) {
        co_return;
    }
    m_busy = true;
    m_emitir->setEnabled(false);
    m_emitir->setText(QStringLiteral("…"));
    FiscalNfeDataSource fiscal = fiscalNfeDataSourceProvider(AppScope::root());
    // The number and the check box are read here, before the suspension, so later changes to the
    // form do not affect this request.
    auto emitting = fiscal.mockEmitir(fiscalMockNumeroPedido(m_numero->text()), m_rejeicao->isChecked());
    const std::optional<std::optional<QJsonObject>> answer = co_await guarded(this, std::move(emitting));
    if (!answer) {
        co_return;
    }
    // The button is given back as soon as the answer is in, before the history is read, so a slow
    // listing does not hold up the next emission.
    m_busy = false;
    m_emitir->setEnabled(true);
    m_emitir->setText(MockTextos::kEmitir);
    // Stored even when it is empty: an emission without an answer replaces the earlier result, and
    // showResult() decides from it what is shown.
    m_last = *answer;
    showResult();
    co_await loadHist();
}

// Keeps the old list on screen until the new one has arrived, then swaps the data and redraws. It
// shows no loading state.
QCoro::Task<> FiscalMockEmissaoScreen::loadHist() {
    FiscalNfeDataSource fiscal = fiscalNfeDataSourceProvider(AppScope::root());
    auto listing = fiscal.listMockDocs();
    const std::optional<QList<QJsonObject>> docs = co_await guarded(this, std::move(listing));
    if (!docs) {
        co_return;
    }
    m_historico = *docs;
    showHistory();
}

}  // namespace qv
