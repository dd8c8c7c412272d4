/*
 * Edits and lists DVR capture profiles, each a name with two channels. The section draws itself
 * from its loading flag and its profile list: it shows a spinner first, then a queued load fills
 * the list from the preferences store and redraws. Adding or editing opens the dialog, which
 * validates and stores the profile itself and reports back just a bool; the section then reloads
 * from the store instead of patching its list. Removal asks first and ends in the same reload.
 * After each guarded wait an empty or false result ends the coroutine before it touches members.
 */
#include "presentation/features/settings/widgets/balanca_dvr_perfis_settings_section.h"

#include "core/async/guarded.h"
#include "core/async/spawn.h"
#include "core_ui/theme/app_colors.h"
#include "presentation/widgets/dialog/confirm_action_dialog.h"
#include "presentation/widgets/dialog/quarv_dialog_buttons.h"
#include "presentation/widgets/dialog/quarv_dialog_route.h"
#include "presentation/widgets/dialog/quarv_feedback.h"
#include "presentation/widgets/dialog/quarv_fit_scroll_area.h"
#include "presentation/widgets/form_text_field.h"
#include "presentation/widgets/layout_helpers.h"
#include "presentation/widgets/paint/quarv_icon.h"
#include "presentation/widgets/paint/quarv_progress_ring.h"
#include "utils/preferences/balanca_dvr_perfis_preferences.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

namespace qv {

using namespace Qt::StringLiterals;

namespace {

// Serves both as the number of items offered and as the upper bound for accepting a stored
// channel, so the two cannot drift apart.
constexpr int kCanaisPerfilDvr = 16;
const QString kTextoPerfisDvr =
    u"Perfis com nome e 2 canais para fotos nas operacoes. Durante compra, venda ou socio, pressione F2 para trocar o perfil ativo."_s;
const QString kNotaPerfisDvr =
    u"O canal painel da balanca (funcoes especiais) nao pode ser usado nos perfis. O canal plataforma pode."_s;

// Builds a drop-down whose item at index n - 1 carries channel n as data. Channel 3 therefore
// selects index 2, while 0 or 17 falls outside 1 to 16 and leaves index -1, which shows the
// placeholder and is read back as 0 by canal1() and canal2().
QComboBox *comboCanalPerfil(const char *name, int canal) {
    auto *combo = new QComboBox;
    combo->setObjectName(QString::fromLatin1(name));
    combo->setPlaceholderText(u"Selecione"_s);
    // The items must go in from 1 upwards without gaps or extra entries, because the selection
    // below computes the index as canal - 1 rather than searching for the data.
    for (int n = 1; n <= kCanaisPerfilDvr; ++n) {
        combo->addItem(u"Canal "_s + QString::number(n), n);
    }
    // A new profile starts with nothing chosen.
    combo->setCurrentIndex(canal >= 1 && canal <= kCanaisPerfilDvr ? canal - 1 : -1);
    return combo;
}

QLabel *textoPerfis(const QString &text, QWidget *parent) {
    auto *label = new QLabel(text, parent);
    // With Qt's default automatic format, text that looks like markup would be rendered; plain
    // text shows messages exactly as they arrive.
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    return label;
}

}  // namespace

// ---- the editor ----------------------------------------------------------------

BalancaDvrPerfilEditorDialog::BalancaDvrPerfilEditorDialog(std::optional<BalancaDvrPerfil> perfil, QWidget *parent)
    : QuarvFormDialog({.type = QuarvDialogType::info,
                       .title = perfil ? kTituloEditar : kTituloNovo,
                       .content = new QuarvFitScrollArea,
                       .actions = quarvFormCancelSaveActions({}, {}, {.accent = AppColors::current().primary}),
                       .maxWidth = 520,
                       .maxHeightFactor = 0.62,
                       .onClose = [this] { closeQuarvDialog(this); },
                       .showClose = true},
                      parent),
      m_perfil(std::move(perfil)) {
    // The base class is initialised before m_perfil, so the title test in the initializer list
    // still sees perfil before it is moved from. From here on m_perfil is the one to read: a value
    // means editing, empty means a new profile.
    setObjectName(u"balancaDvrPerfilEditor"_s);
    // The cast holds because the initializer list passed a QuarvFitScrollArea as the content;
    // changing that type means changing this line too.
    auto *scroll = static_cast<QuarvFitScrollArea *>(content());
    auto *body = new QWidget;
    auto *layout = new QVBoxLayout(body);
    layout->setContentsMargins(0, 0, 8, 0);
    layout->setSpacing(12);
    m_nome = new FormTextField({.label = u"Nome do perfil *"_s}, body);
    m_nome->setObjectName(u"nomePerfilDvr"_s);
    m_nome->setText(m_perfil ? m_perfil->nome : QString());
    layout->addWidget(m_nome);
    auto *canais = new QHBoxLayout;
    canais->setSpacing(12);
    m_canal1 = comboCanalPerfil("canal1PerfilDvr", m_perfil ? m_perfil->canal1 : 0);
    m_canal2 = comboCanalPerfil("canal2PerfilDvr", m_perfil ? m_perfil->canal2 : 0);
    canais->addWidget(campoRotulado(u"Canal 1 *"_s, m_canal1), 1);
    canais->addWidget(campoRotulado(u"Canal 2 *"_s, m_canal2), 1);
    layout->addLayout(canais);
    m_erroLabel = textoPerfis(QString(), body);
    m_erroLabel->setObjectName(u"erroPerfilDvr"_s);
    QPalette palette = m_erroLabel->palette();
    palette.setColor(QPalette::WindowText, AppColors::current().error);
    m_erroLabel->setPalette(palette);
    layout->addWidget(m_erroLabel);
    QLabel *nota = textoPerfis(kNotaPerfisDvr, body);
    QFont font = nota->font();
    // Goes one point smaller but not below 8: a size of 10 gives 9, and 8 stays 8. A font sized in
    // pixels reports -1 points and also ends up at 8.
    font.setPointSize(std::max(8, font.pointSize() - 1));
    nota->setFont(font);
    layout->addWidget(nota);
    layout->addStretch(1);
    scroll->setContent(body);
    // The action bar was created in the initializer list without handlers; cancel and save get
    // theirs here, once the fields that salvar() reads exist.
    updateQuarvFormCancelSaveActions(
        actionBar()->buttons(), [this] { closeQuarvDialog(this); }, [this] { spawn(salvar()); },
        {.accent = AppColors::current().primary});
    // m_erro is still empty here, so this hides the error label until a save is refused.
    renderErro();
}

void BalancaDvrPerfilEditorDialog::showEvent(QShowEvent *event) {
    QuarvFormDialog::showEvent(event);
    // The zero timer postpones the focus until control is back in the event loop, after the show
    // event has been handled. The line edit is the timer's context object, so nothing runs if it
    // is destroyed first.
    QTimer::singleShot(0, m_nome->lineEdit(), [line = m_nome->lineEdit()] { line->setFocus(Qt::OtherFocusReason); });
}

// The index is tested first so that an untouched drop-down gives an explicit 0, a number that no
// item carries.
int BalancaDvrPerfilEditorDialog::canal1() const { return m_canal1->currentIndex() < 0 ? 0 : m_canal1->currentData().toInt(); }

int BalancaDvrPerfilEditorDialog::canal2() const { return m_canal2->currentIndex() < 0 ? 0 : m_canal2->currentData().toInt(); }

// Text and visibility both follow m_erro, so a caller sets that member first and then calls this.
void BalancaDvrPerfilEditorDialog::renderErro() {
    m_erroLabel->setText(m_erro.value_or(QString()));
    m_erroLabel->setVisible(m_erro.has_value());
}

// Validates, stores and closes, in that order. A refusal at either step shows its message and
// leaves the dialog open with the typed values, ready for another attempt.
QCoro::Task<> BalancaDvrPerfilEditorDialog::salvar() {
    // A second click on save while the first is still waiting ends here, so one dialog does not
    // run two saves at once.
    if (m_saving) {
        co_return;
    }
    m_saving = true;
    // Stays empty for a new profile and holds the stored id when editing, which lets validarPerfil
    // tell the two cases apart.
    std::optional<QString> idEditado;
    if (m_perfil) {
        idEditado = m_perfil->id;
    }
    BalancaDvrPerfil perfil{.id = idEditado.value_or(QString()),
                            .nome = m_nome->text().trimmed(),
                            .canal1 = canal1(),
                            .canal2 = canal2()};
    auto validando = BalancaDvrPerfisPreferences::validarPerfil(perfil, idEditado);
    // Two optionals are nested: the outer one is empty when the guarded wait gives no result, the
    // inner one is empty when the profile has no problem. Testing just the outer one would take a
    // refusal for success.
    const std::optional<std::optional<QString>> problema = co_await guarded(this, std::move(validando));
    if (!problema) {
        co_return;
    }
    if (*problema) {
        // The flag has to be released on a refusal, or the next click on save would be ignored.
        m_saving = false;
        m_erro = **problema;
        renderErro();
        co_return;
    }
    // The store can refuse too, even after validation passed, so its answer is unpacked the same
    // way and shown in the same label.
    auto salvando = BalancaDvrPerfisPreferences::salvarPerfil(perfil.id, perfil.nome, perfil.canal1, perfil.canal2);
    const std::optional<std::optional<QString>> recusa = co_await guarded(this, std::move(salvando));
    if (!recusa) {
        co_return;
    }
    m_saving = false;
    if (*recusa) {
        m_erro = **recusa;
        renderErro();
        co_return;
    }
    // The true passed here is what mostrarEditorPerfilDvr() turns into its result.
    closeQuarvDialog(this, QVariant(true));
}

QCoro::Task<bool> mostrarEditorPerfilDvr(QWidget *context, std::optional<BalancaDvrPerfil> perfil) {
    auto *dialog = new BalancaDvrPerfilEditorDialog(std::move(perfil), context);
    const std::optional<QVariant> result =
        co_await showQuarvDialogRoute(context, dialog, {.barrierDismissible = false, .useRootNavigator = true});
    // A result that yields no bool counts as not saved, so callers reload just after a confirmed
    // save.
    co_return quarvValueAs<bool>(result).value_or(false);
}

// ---- the section ---------------------------------------------------------------

BalancaDvrPerfisSettingsSection::BalancaDvrPerfisSettingsSection(QWidget *parent) : QFrame(parent) {
    setObjectName(u"balancaDvrPerfisSection"_s);
    setFrameShape(QFrame::StyledPanel);
    setAutoFillBackground(true);
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, AppColors::current().surfaceContainerLow);
    setPalette(palette);
    m_layout = new QVBoxLayout(this);
    m_layout->setContentsMargins(16, 16, 16, 16);
    // m_loading starts as true, so this first drawing is the spinner.
    render();
    // Queued, so the load starts after the constructor has returned and the creator has had the
    // chance to connect to carregado().
    QMetaObject::invokeMethod(this, [this] { spawn(carregar()); }, Qt::QueuedConnection);
}

QWidget *BalancaDvrPerfisSettingsSection::buildLinha(const BalancaDvrPerfil &perfil) {
    auto *row = new QWidget;
    row->setObjectName(u"perfilDvrLinha"_s);
    row->setProperty("perfilId", perfil.id);
    auto *layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 4, 0, 4);
    auto *texts = new QVBoxLayout;
    texts->setSpacing(2);
    auto *title = new QLabel(perfil.nome, row);
    title->setObjectName(u"perfilDvrNome"_s);
    title->setTextFormat(Qt::PlainText);
    auto *subtitle = new QLabel(u"Canal "_s + QString::number(perfil.canal1) + u" · Canal "_s +
                                    QString::number(perfil.canal2),
                                row);
    subtitle->setObjectName(u"perfilDvrCanais"_s);
    subtitle->setTextFormat(Qt::PlainText);
    texts->addWidget(title);
    texts->addWidget(subtitle);
    layout->addLayout(texts, 1);
    // Both handlers capture a copy of the profile, because carregar() replaces m_perfis and a
    // reference into the list would not survive that.
    layout->addWidget(botaoEditarRemover(
        row, u"perfilDvrMenu"_s, this, [this, perfil] { spawn(editar(perfil)); },
        [this, perfil] { spawn(remover(perfil)); }));
    return row;
}

// Rebuilds the whole body from m_loading and m_perfis; nothing in the old body is updated in
// place, so it must be called after either of them changes.
void BalancaDvrPerfisSettingsSection::render() {
    if (m_body) {
        // The old body is hidden and detached at once, which also takes it out of m_layout, but
        // deleted later, so a handler still running in one of its widgets can finish.
        m_body->hide();
        m_body->setParent(nullptr);
        m_body->deleteLater();
    }
    m_body = new QWidget(this);
    m_layout->addWidget(m_body);
    auto *layout = new QVBoxLayout(m_body);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(8);
    if (m_loading) {
        layout->setContentsMargins(24, 24, 24, 24);
        auto *ring = new QuarvProgressRing(32, AppColors::current().primary, m_body);
        ring->setObjectName(u"perfisDvrCarregando"_s);
        layout->addWidget(ring, 0, Qt::AlignCenter);
        return;
    }
    auto *title = new QLabel(kTitulo, m_body);
    QFont font = title->font();
    font.setWeight(QFont::DemiBold);
    font.setPointSize(font.pointSize() + 2);
    title->setFont(font);
    layout->addWidget(title);
    layout->addWidget(textoPerfis(kTextoPerfisDvr, m_body));
    if (m_perfis.isEmpty()) {
        QLabel *vazio = textoPerfis(kNenhum, m_body);
        vazio->setObjectName(u"perfisDvrVazio"_s);
        layout->addWidget(vazio);
    } else {
        // std::as_const keeps the range loop from detaching the shared list.
        for (const BalancaDvrPerfil &perfil : std::as_const(m_perfis)) {
            layout->addWidget(buildLinha(perfil));
        }
    }
    auto *adicionar = new QPushButton(QuarvIcon(QuarvGlyph::add).toQIcon(18, AppColors::current().primary), kAdicionar,
                                      m_body);
    adicionar->setObjectName(u"adicionarPerfilDvr"_s);
    connect(adicionar, &QPushButton::clicked, this, [this] { spawn(editar(std::nullopt)); });
    layout->addWidget(adicionar, 0, Qt::AlignLeft);
}

QCoro::Task<> BalancaDvrPerfisSettingsSection::carregar() {
    auto carregando = BalancaDvrPerfisPreferences::ensureLoaded();
    const bool aberta = co_await guarded(this, std::move(carregando));
    if (!aberta) {
        co_return;
    }
    m_perfis = BalancaDvrPerfisPreferences::perfis();
    // Nothing sets this back to true, so later reloads keep the old rows visible until the new
    // ones are drawn.
    m_loading = false;
    render();
    // Emitted after render(), so a listener already finds the new rows in place.
    Q_EMIT carregado();
}

QCoro::Task<> BalancaDvrPerfisSettingsSection::editar(std::optional<BalancaDvrPerfil> perfil) {
    auto editando = mostrarEditorPerfilDvr(this, std::move(perfil));
    const std::optional<bool> salvo = co_await guarded(this, std::move(editando));
    if (!salvo || !*salvo) {
        co_return;
    }
    // The list is read again before the message appears, so the confirmation comes with the saved
    // profile already shown.
    auto recarregando = carregar();
    const bool aberta = co_await guarded(this, std::move(recarregando));
    if (!aberta) {
        co_return;
    }
    QuarvFeedback::showInfoSnack(this, kSalvo);
}

// The profile is taken by value: the coroutine needs its name and id across the waits, even if a
// reload replaces the list meanwhile.
QCoro::Task<> BalancaDvrPerfisSettingsSection::remover(BalancaDvrPerfil perfil) {
    auto perguntando = showConfirmActionDialog(this, u"Remover perfil DVR"_s,
                                               u"Remover \""_s + perfil.nome + u"\"?"_s, u"Remover"_s,
                                               {.destructive = true});
    const std::optional<bool> confirmado = co_await guarded(this, std::move(perguntando));
    if (!confirmado || !*confirmado) {
        co_return;
    }
    auto removendo = BalancaDvrPerfisPreferences::removerPerfil(perfil.id);
    const bool aberta = co_await guarded(this, std::move(removendo));
    if (!aberta) {
        co_return;
    }
    // This is the last step and carregar() guards its own wait, so no second guard is needed
    // around it.
    co_await carregar();
}

}  // namespace qv
