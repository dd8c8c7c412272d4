#include "presentation/features/coletas/view/coletas_notas_screen.h"

#include "infrastructure/coletas/coletas_notes_store.h"
#include "presentation/features/coletas/state/coletas_notas_rules.h"
#include "presentation/features/coletas/view/coletas_page_close.h"
#include "presentation/features/coletas/widgets/coletas_notas_lista.h"
#include "presentation/widgets/dialog/quarv_dialog_primary_button.h"
#include "presentation/widgets/dialog/quarv_feedback.h"
#include "presentation/widgets/form_text_field.h"
#include "presentation/widgets/screen_title_bar.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QStackedWidget>
#include <QVBoxLayout>

#include <chrono>

using namespace Qt::StringLiterals;

namespace qv {

using NotasTexts = ColetasNotasTexts;

namespace {

constexpr std::chrono::milliseconds kNotasMessage{ColetasNotasScreen::kMessageMs};

}  // namespace

ColetasNotasScreen::ColetasNotasScreen(AppScope &, QWidget *parent) : QWidget(parent) {
    setObjectName(u"coletasNotasScreen"_s);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    auto *bar = new ScreenTitleBar({.title = NotasTexts::kTitulo,
                                    .objectName = u"coletasNotasBar"_s,
                                    .backToolTip = u"Voltar"_s,
                                    .backObjectName = u"coletasNotasBack"_s},
                                   this);
    connect(bar, &ScreenTitleBar::backClicked, this, [this] { closeColetasPage(this); });
    layout->addWidget(bar);

    auto *entrada = new QHBoxLayout;
    entrada->setContentsMargins(16, 16, 16, 8);
    entrada->setSpacing(8);
    auto *campo = new FormTextField({.label = NotasTexts::kCampo}, this);
    campo->setObjectName(u"coletasNotasCampo"_s);
    m_field = campo->lineEdit();
    m_field->setObjectName(u"coletasNotasCampoEdit"_s);
    connect(m_field, &QLineEdit::returnPressed, this, [this] { adicionar(); });
    entrada->addWidget(campo, 1);
    m_adicionar = new QuarvDialogPrimaryButton(
        {.label = QString(), .onPressed = [this] { adicionar(); }, .icon = QuarvGlyph::add}, this);
    m_adicionar->setObjectName(u"coletasNotasAdicionar"_s);
    m_adicionar->setToolTip(NotasTexts::kAdicionar);
    m_adicionar->setAccessibleName(NotasTexts::kAdicionar);
    entrada->addWidget(m_adicionar, 0, Qt::AlignBottom);
    layout->addLayout(entrada);

    m_body = new QStackedWidget(this);
    m_progress = new QProgressBar(m_body);
    m_progress->setRange(0, 0);
    m_progress->setTextVisible(false);
    m_body->addWidget(m_progress);
    m_vazio = new QLabel(NotasTexts::kVazio, m_body);
    m_vazio->setObjectName(u"coletasNotasVazio"_s);
    m_vazio->setTextFormat(Qt::PlainText);
    m_vazio->setAlignment(Qt::AlignCenter);
    m_body->addWidget(m_vazio);
    m_lista = new ColetasNotasView(m_body);
    m_lista->setObjectName(u"coletasNotasLista"_s);
    connect(m_lista, &ColetasNotasView::removeRequested, this, [this](const QString &id) { remover(id); });
    m_body->addWidget(m_lista);
    layout->addWidget(m_body, 1);
    setFocusProxy(m_field);

    reload();
}

ColetasNotasScreen::~ColetasNotasScreen() = default;

void ColetasNotasScreen::reload() {
    m_lista->notasModel()->setNotas(ColetasNotesStore::list());
    m_loading = false;
    m_body->setCurrentWidget(m_lista->notasModel()->rowCount() == 0 ? static_cast<QWidget *>(m_vazio)
                                                                    : static_cast<QWidget *>(m_lista));
}

void ColetasNotasScreen::adicionar() {
    const std::optional<QString> texto = notaParaAdicionar(m_field->text());
    if (!texto) {
        return;
    }
    try {
        ColetasNotesStore::add(*texto);
    } catch (...) {
        // The note stays in the field, to be saved again.
        QuarvFeedback::showErrorSnack(this, NotasTexts::kFalhaGuardar, kNotasMessage);
        return;
    }
    m_field->clear();
    reload();
}

void ColetasNotasScreen::remover(const QString &id) {
    try {
        ColetasNotesStore::remove(id);
    } catch (...) {
        QuarvFeedback::showErrorSnack(this, NotasTexts::kFalhaApagar, kNotasMessage);
    }
    reload();
}

}  // namespace qv
