/*
 * Builds the shell, the chip lists and the save and delete flows that device registration dialogs
 * put together. A dialog is made from the config, its form is then built into the config's scroll
 * area, and its save and cancel handlers are attached later by the dialog itself. The two lists
 * hold no device data: their owner passes a full set of chips with callbacks whenever something
 * changes, and the old chips are dropped. The two coroutines await work through `guarded` and
 * touch the form only while the dialog is alive.
 */
#include "presentation/features/pesagem/widgets/cadastro_dispositivo_dialog_parts.h"

#include "core/async/guarded.h"
#include "core/utils/user_facing_error.h"
#include "core_ui/theme/app_colors.h"
#include "presentation/widgets/dialog/quarv_dialog_route.h"
#include "presentation/widgets/dialog/quarv_fit_scroll_area.h"
#include "presentation/widgets/flow_layout.h"
#include "presentation/widgets/layout_helpers.h"
#include "presentation/widgets/paint/quarv_icon.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

namespace qv {

// Used both for the first set of buttons and for each later update, so colour, icon and label stay
// the same while only `saving` changes.
QuarvFormCancelSaveOptions saveOptionsCadastroDispositivo(const QString &label, bool saving) {
    return {.accent = AppColors::current().primary,
            .saveIcon = QuarvIcon(QuarvGlyph::save),
            .saveLabel = label,
            .saving = saving};
}

qreal larguraCadastroDispositivo(QWidget *parent) {
    // Without a host window the width is taken as 1280, which gives 704. A 700 wide window gives
    // 385 and is raised to 420; a 1500 wide one gives 825 and is cut to 760.
    QWidget *host = dialogHost(parent, true);
    const int width = host ? host->width() : 1280;
    return std::clamp(width * 0.55, 420.0, 760.0);
}

QuarvFormDialog::Config configCadastroDispositivo(QuarvDialogType type, const QString &title,
                                                  const QString &saveLabel, QWidget *parent) {
    // The buttons start with empty cancel and save handlers, because the dialog they would act on
    // does not exist yet while its config is built. The dialog has to set them afterwards with
    // updateQuarvFormCancelSaveActions.
    return {.type = type,
            .title = title,
            .content = new QuarvFitScrollArea,
            .actions = quarvFormCancelSaveActions({}, {}, saveOptionsCadastroDispositivo(saveLabel, false)),
            .maxWidth = larguraCadastroDispositivo(parent),
            .maxHeightFactor = 0.86,
            .showClose = false};
}

void montarFormularioCadastroDispositivo(QuarvFormDialog *dialog,
                                         const std::function<void(QWidget *body, QVBoxLayout *layout)> &montar) {
    // The cast is unchecked, so the dialog must have been created from configCadastroDispositivo,
    // whose content is a QuarvFitScrollArea.
    auto *scroll = static_cast<QuarvFitScrollArea *>(dialog->content());
    scroll->setFitToContent(false);
    auto *body = new QWidget;
    auto *layout = new QVBoxLayout(body);
    layout->setContentsMargins(0, 0, 8, 0);
    layout->setSpacing(12);
    // The column is filled before the scroll area receives the body, so the area gets a complete
    // form.
    montar(body, layout);
    scroll->setContent(body);
}

// The arguments are taken by value because the coroutine outlives the call that starts it;
// references could dangle after the first suspension.
QCoro::Task<> excluirCadastroDispositivo(QObject *dialog, QString id, QCoro::Task<> removendo,
                                         std::function<QCoro::Task<>()> recarregar,
                                         std::function<std::optional<QString>()> editando, std::function<void()> novo) {
    const bool removido = co_await guarded(dialog, std::move(removendo));
    if (!removido) {
        co_return;
    }
    auto recarregando = recarregar();
    const bool recarregado = co_await guarded(dialog, std::move(recarregando));
    if (!recarregado) {
        co_return;
    }
    // Asked only after the reload, since reloading may itself put another device in the form. If
    // "A" was deleted and the reload opened "B", the ids differ and the form is left alone; if the
    // form still holds "A", it is cleared.
    if (editando() == id) {
        novo();
    }
}

QCoro::Task<bool> gravarCadastroDispositivo(QObject *dialog, QCoro::Task<> gravando, QString falhaPadrao,
                                            std::function<void(const QString &mensagem)> aoFalhar) {
    try {
        // The result of `guarded` is passed on as it is: true when the write finished with the
        // dialog alive, false when the dialog is gone, in which case `aoFalhar` is not called.
        co_return co_await guarded(dialog, std::move(gravando));
    } catch (...) {
        aoFalhar(userFacingError(std::current_exception(), falhaPadrao));
    }
    // Reached only after a failure that `aoFalhar` has already reported, so the caller need not
    // show a second message.
    co_return false;
}

QLabel *tituloPequenoCadastroDispositivo(const QString &text, QWidget *parent) {
    auto *label = new QLabel(text, parent);
    label->setTextFormat(Qt::PlainText);
    QFont font = label->font();
    font.setPointSize(12);
    font.setWeight(QFont::DemiBold);
    label->setFont(font);
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, AppColors::current().onSurfaceVariant);
    label->setPalette(palette);
    return label;
}

// ---- the saved devices -----------------------------------------------------------

CadastrosSalvosLista::CadastrosSalvosLista(CadastrosSalvosConfig config, QWidget *parent)
    : QWidget(parent), m_config(std::move(config)) {
    // `config` was moved into m_config, so from here on only the member may be read.
    setObjectName(m_config.nomeBloco);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(8);
    auto *heading = new QLabel(m_config.titulo, this);
    QFont headingFont = heading->font();
    headingFont.setPixelSize(16);
    headingFont.setWeight(QFont::DemiBold);
    heading->setFont(headingFont);
    layout->addWidget(heading);
    m_chips = new QWidget(this);
    m_flow = new QuarvFlowLayout(8, m_chips);
    layout->addWidget(m_chips);
    auto *novo = new QPushButton(QuarvIcon(QuarvGlyph::add).toQIcon(18, AppColors::current().primary),
                                 m_config.rotuloNovo, this);
    novo->setObjectName(m_config.nomeNovo);
    connect(novo, &QPushButton::clicked, this, [this] {
        // An empty std::function throws when called, hence the test before running it.
        if (m_config.aoNovo) {
            m_config.aoNovo();
        }
    });
    layout->addWidget(novo, 0, Qt::AlignLeft);
    auto *divider = new QFrame(this);
    divider->setFrameShape(QFrame::HLine);
    layout->addWidget(divider);
    setVisible(false);
}

// Rebuilds the whole row instead of updating chips, so callers must pass the complete list each
// time. An empty list hides the heading and the "new" button too.
void CadastrosSalvosLista::mostrar(const QList<CadastroSalvoChip> &salvos, const std::optional<QString> &editando) {
    esvaziarLayout(m_flow);
    setVisible(!salvos.isEmpty());
    for (const CadastroSalvoChip &salvo : salvos) {
        auto *chip = new QWidget(m_chips);
        chip->setObjectName(m_config.nomeChip + QStringLiteral("Chip"));
        chip->setProperty(m_config.propriedadeId.constData(), salvo.id);
        auto *chipLayout = new QHBoxLayout(chip);
        chipLayout->setContentsMargins(0, 0, 0, 0);
        chipLayout->setSpacing(0);
        auto *label = new QPushButton(salvo.rotulo, chip);
        label->setObjectName(m_config.nomeChip + QStringLiteral("Rotulo"));
        label->setCheckable(true);
        // With no device being edited no chip is checked. A checkable button also toggles itself
        // when clicked, so the next call to this method is what brings the marks back in line with
        // the form.
        label->setChecked(editando && *editando == salvo.id);
        if (salvo.aoEscolher) {
            connect(label, &QPushButton::clicked, this, salvo.aoEscolher);
        }
        auto *remove = new QToolButton(chip);
        remove->setObjectName(m_config.nomeChip + QStringLiteral("Excluir"));
        remove->setIcon(QuarvIcon(QuarvGlyph::close).toQIcon(16, AppColors::current().onSurfaceVariant));
        remove->setToolTip(kExcluir);
        if (salvo.aoExcluir) {
            connect(remove, &QToolButton::clicked, this, salvo.aoExcluir);
        }
        chipLayout->addWidget(label);
        chipLayout->addWidget(remove);
        m_flow->addWidget(chip);
    }
}

// ---- the devices found -----------------------------------------------------------

DispositivosEncontradosLista::DispositivosEncontradosLista(const QString &titulo, const QString &nomeChip,
                                                           QWidget *parent)
    : QWidget(parent), m_nomeChip(nomeChip) {
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(6);
    // An empty title leaves out the heading label altogether, so no blank row or spacing is left
    // above the chips.
    if (!titulo.isEmpty()) {
        layout->addWidget(tituloPequenoCadastroDispositivo(titulo, this));
    }
    m_chips = new QWidget(this);
    m_flow = new QuarvFlowLayout(8, m_chips);
    layout->addWidget(m_chips);
    setVisible(false);
}

void DispositivosEncontradosLista::mostrar(const QList<DispositivoEncontradoChip> &encontrados) {
    esvaziarLayout(m_flow);
    setVisible(!encontrados.isEmpty());
    for (const DispositivoEncontradoChip &encontrado : encontrados) {
        auto *chip = new QPushButton(encontrado.icone, encontrado.rotulo, m_chips);
        chip->setObjectName(m_nomeChip);
        // Names the widget class does not declare become dynamic properties, readable later with
        // property(). The UTF-8 bytes of the key live until the end of the statement, long enough
        // for setProperty.
        for (auto it = encontrado.propriedades.cbegin(); it != encontrado.propriedades.cend(); ++it) {
            chip->setProperty(it.key().toUtf8().constData(), it.value());
        }
        if (encontrado.aoEscolher) {
            connect(chip, &QPushButton::clicked, this, encontrado.aoEscolher);
        }
        m_flow->addWidget(chip);
    }
}

}  // namespace qv
