/*
 * Shows one collection, read by its id, as a list of labelled lines with its items below. A stack
 * holds three pages, namely a progress ring, a message and the list, and render alone picks
 * between them from m_loading, m_error and m_coleta. load changes those members and calls render
 * before and after the request, so any new state should be set first and then drawn the same way.
 */
#include "presentation/features/coletas/view/coletas_detalhe_screen.h"

#include "core/async/guarded.h"
#include "core/async/spawn.h"
#include "core/state/app_scope.h"
#include "core_ui/theme/app_colors.h"
#include "infrastructure/coletas/coletas_services.h"
#include "presentation/features/coletas/state/coletas_detalhe_format.h"
#include "presentation/widgets/paint/quarv_progress_ring.h"
#include "presentation/widgets/screen_page_frame.h"
#include "presentation/widgets/screen_title_bar.h"

#include <QFrame>
#include <QLabel>
#include <QScrollArea>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace qv {

using namespace Qt::StringLiterals;

namespace {

// A line of the list: the title above, the value below in the muted colour.
QWidget *listLine(const QString &title, const QString &value, const QString &objectName, QWidget *parent) {
    auto *line = new QWidget(parent);
    line->setObjectName(objectName);
    auto *layout = new QVBoxLayout(line);
    layout->setContentsMargins(16, 8, 16, 8);
    layout->setSpacing(2);
    // The two labels take the line's object name plus "Titulo" and "Valor", so a line named
    // "coletaStatus" has its value in "coletaStatusValor".
    auto *titleLabel = new QLabel(title, line);
    titleLabel->setObjectName(objectName + u"Titulo"_s);
    layout->addWidget(titleLabel);
    auto *valueLabel = new QLabel(value, line);
    // By default a QLabel guesses whether its text is rich, and a value containing tags would be
    // rendered as markup. Plain text shows the characters as they are.
    valueLabel->setTextFormat(Qt::PlainText);
    valueLabel->setObjectName(objectName + u"Valor"_s);
    valueLabel->setWordWrap(true);
    // A copy of the palette is changed and set back, so only the text colour differs. The colour
    // is read when the line is built.
    QPalette pal = valueLabel->palette();
    pal.setColor(QPalette::WindowText, AppColors::current().onSurfaceVariant);
    valueLabel->setPalette(pal);
    layout->addWidget(valueLabel);
    return line;
}

}  // namespace

ColetasDetalheScreen::ColetasDetalheScreen(AppScope &scope, qint64 id, QWidget *parent)
    : QWidget(parent), m_id(id), m_remote(scope.get<ColetasServices>().newRemote()) {
    setObjectName(u"coletasDetalheScreen"_s);
    ScreenPageFrame frame(this);
    m_titleBar = frame.addTitleBar({.title = coletas_detalhe::kTituloPadrao,
                                    .objectName = u"coletasDetalheBar"_s,
                                    .backToolTip = u"Voltar"_s,
                                    .backObjectName = u"coletasDetalheVoltar"_s});
    m_titleBar->popPageOrCloseOnBack(this);

    m_body = new QStackedWidget(this);
    frame.pageLayout()->addWidget(m_body, 1);

    m_progress = new QWidget(m_body);
    auto *progressLayout = new QVBoxLayout(m_progress);
    progressLayout->addWidget(new QuarvProgressRing(32, {}, m_progress), 0, Qt::AlignCenter);
    m_body->addWidget(m_progress);

    m_message = new QLabel(m_body);
    m_message->setObjectName(u"coletasDetalheMensagem"_s);
    m_message->setAlignment(Qt::AlignCenter);
    m_message->setWordWrap(true);
    m_body->addWidget(m_message);

    // Not placed in the page by the frame, because it belongs in the stack, where it is added
    // below as the third page.
    QScrollArea *scroll = frame.addScrollArea({.placeInPage = false});
    const ScreenPageFrame::Column column = frame.addColumn({.margins = {0, 8, 0, 16}, .spacing = 0});
    m_content = column.widget;
    m_contentLayout = column.layout;
    m_listPage = scroll;
    m_body->addWidget(scroll);

    // Drawn once before loading starts, when the widgets render touches all exist.
    render();
    spawn(load());
}

ColetasDetalheScreen::~ColetasDetalheScreen() = default;

// Takes the optional record as it is, so it can also be called before anything has loaded.
QString ColetasDetalheScreen::titleText() const { return coletas_detalhe::titulo(m_coleta); }

QCoro::Task<> ColetasDetalheScreen::load() {
    m_loading = true;
    // Only the error is cleared; a record from an earlier load stays in m_coleta. If the new load
    // fails, render still shows the error, because it tests that first.
    m_error.reset();
    render();
    // The local shared pointer keeps the data source alive across the await, even if the screen
    // and its own pointer are destroyed meanwhile.
    std::shared_ptr<ColetasRemoteDataSource> remote = m_remote;
    try {
        auto reading = remote->getOperacao(m_id);
        const auto answer = co_await guarded(this, std::move(reading));
        if (!answer) {
            co_return;
        }
        m_coleta = *answer;
    } catch (...) {
        m_error = ColetasRemoteDataSource::userMessageFromError(std::current_exception());
    }
    m_loading = false;
    render();
    // Emitted after a failure as well as a success, and after render, so a listener finds the
    // final page already in place.
    Q_EMIT loaded();
}

void ColetasDetalheScreen::render() {
    // Set before the early returns, so the title follows the record on whichever page is shown.
    m_titleBar->setTitle(titleText());
    if (m_loading) {
        m_body->setCurrentWidget(m_progress);
        return;
    }
    // An error hides the list even when an older record is present. With no error and no record,
    // the text falls back to kNaoEncontrada.
    if (m_error || !m_coleta) {
        m_message->setText(m_error.value_or(kNaoEncontrada));
        m_body->setCurrentWidget(m_message);
        return;
    }
    // Empties the list before refilling it; otherwise a second load would add its lines below the
    // old ones. A layout item does not own its widget, so both are deleted. For the stretch at the
    // end widget() is null, and deleting null does nothing.
    while (QLayoutItem *item = m_contentLayout->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    const QJsonObject &coleta = *m_coleta;
    m_contentLayout->addWidget(listLine(u"Status"_s, coletas_detalhe::status(coleta), u"coletaStatus"_s, m_content));
    m_contentLayout->addWidget(listLine(u"Cliente"_s, coletas_detalhe::cliente(coleta), u"coletaCliente"_s, m_content));
    m_contentLayout->addWidget(listLine(u"Veículo"_s, coletas_detalhe::veiculo(coleta), u"coletaVeiculo"_s, m_content));
    auto *divider = new QFrame(m_content);
    divider->setFrameShape(QFrame::HLine);
    m_contentLayout->addWidget(divider);
    auto *heading = new QLabel(u"Itens"_s, m_content);
    heading->setObjectName(u"coletaItensTitulo"_s);
    heading->setContentsMargins(16, 8, 16, 4);
    QFont bold = heading->font();
    bold.setBold(true);
    heading->setFont(bold);
    m_contentLayout->addWidget(heading);
    // Numbers the item lines from 0, which gives them distinct object names: "coletaItem0",
    // "coletaItem1" and so on.
    int index = 0;
    for (const coletas_detalhe::ItemLinha &linha : coletas_detalhe::itens(coleta)) {
        m_contentLayout->addWidget(
            listLine(linha.titulo, linha.subtitulo, u"coletaItem"_s + QString::number(index++), m_content));
    }
    auto *note = new QLabel(kNota, m_content);
    note->setObjectName(u"coletaNota"_s);
    note->setContentsMargins(16, 12, 16, 0);
    QFont small = note->font();
    // Scaled from the label's own size, so it follows the application font: 10 points become 8.5.
    small.setPointSizeF(small.pointSizeF() * 0.85);
    note->setFont(small);
    m_contentLayout->addWidget(note);
    // Takes up the spare height, so a short list stays at the top instead of spreading over the
    // page.
    m_contentLayout->addStretch(1);
    m_body->setCurrentWidget(m_listPage);
}

}  // namespace qv
