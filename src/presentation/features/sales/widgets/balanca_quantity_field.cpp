/*
 * A quantity input that can be typed into or filled by a scale, as its linked helper decides. The
 * helper holds the rules; this widget reports focus, edits and F6 to it, and refresh() brings the
 * line edit's lock, hint and icon in step with its answers. Without a link it is a plain text
 * field. Weighing runs as a coroutine that may outlast the widget, so everything it touches is
 * held through guarded pointers.
 */
#include "presentation/features/sales/widgets/balanca_quantity_field.h"

#include "core/async/spawn.h"
#include "core_ui/theme/app_colors.h"
#include "presentation/features/sales/widgets/sales_operation_field_style.h"
#include "presentation/widgets/input/global_cupom_wedge_service.h"
#include "presentation/widgets/dialog/quarv_feedback.h"
#include "presentation/widgets/paint/quarv_icon.h"

#include <QAction>
#include <QEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

namespace qv {

using namespace Qt::StringLiterals;

namespace {

QColor corDecoracaoQuantidade(BalancaQuantidadeDecoracao::Cor cor) {
    switch (cor) {
    case BalancaQuantidadeDecoracao::Cor::laranja:
        return QColor::fromRgba(0xFFFF9800);
    case BalancaQuantidadeDecoracao::Cor::verde:
        return QColor::fromRgba(0xFF4CAF50);
    // The default colour, like a value outside the enum, leaves the switch and takes the theme's
    // colour.
    case BalancaQuantidadeDecoracao::Cor::padrao:
        break;
    }
    return AppColors::current().onSurfaceVariant;
}

}  // namespace

BalancaQuantityField::BalancaQuantityField(QWidget *parent) : QWidget(parent) {
    setObjectName(u"balancaQuantityField"_s);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(2);
    m_label = new QLabel(u"Quantidade"_s, this);
    layout->addWidget(m_label);
    m_edit = new QLineEdit(this);
    m_edit->setObjectName(u"quantidade"_s);
    m_edit->setInputMethodHints(Qt::ImhFormattedNumbersOnly);
    // The filter sees the focus changes and F6 before the line edit does.
    m_edit->installEventFilter(this);
    ScannerEnterGuard::registerField(m_edit);
    layout->addWidget(m_edit);
    aplicarCampoOperacao(m_edit, m_label);
    // textChanged also fires for setText(), so a text written through campo() is reported here
    // just like typing.
    connect(m_edit, &QLineEdit::textChanged, this, [this] {
        if (m_link) {
            m_link->registrarEdicaoManualQuantidade();
        }
    });
    connect(m_edit, &QLineEdit::returnPressed, this, [this] {
        // Read at the moment of Enter, so the callback gets that text whenever the guard runs it.
        // Qt emits returnPressed only while the validator, if there is one, accepts the text.
        const QString text = m_edit->text();
        ScannerEnterGuard::runIfHumanEnter([this, text] {
            if (m_onSubmit) {
                m_onSubmit(text);
            }
        });
    });
    refresh();
}

BalancaQuantityField::~BalancaQuantityField() = default;

// The two functions may outlive this field: reading then gives an empty text and writing does
// nothing.
BalancaCampoQuantidade BalancaQuantityField::campo() {
    const QPointer<QLineEdit> edit(m_edit);
    return {.texto = [edit] { return edit ? edit->text() : QString(); },
            .definirTexto = [edit](const QString &text) {
                if (edit) {
                    edit->setText(text);
                }
            }};
}

void BalancaQuantityField::setLink(BalancaQuantidadeHelper *link) {
    m_link = link;
    refresh();
}

// Kept in a member because refresh() takes the validator off the line edit during a lock and must
// be able to put it back.
void BalancaQuantityField::setValidator(const QValidator *validator) {
    m_validator = validator;
    refresh();
}

QString BalancaQuantityField::text() const { return m_edit->text(); }

void BalancaQuantityField::refresh() {
    const bool comBalanca = m_link && m_link->usaBalanca();
    // A lock needs a helper that uses the scale; with no link both flags are false and the field
    // stays editable.
    const bool bloqueado = comBalanca && m_link->bloqueiaEntradaManual();
    m_edit->setReadOnly(bloqueado);
    // Read-only: no cursor, no selection, no formatting of typed text.
    m_edit->setValidator(bloqueado ? nullptr : m_validator);
    m_edit->setContextMenuPolicy(bloqueado ? Qt::NoContextMenu : Qt::DefaultContextMenu);
    // Focus stays possible while locked, because the helper depends on the focus events and F6
    // works only in the focused field.
    m_edit->setFocusPolicy(Qt::StrongFocus);
    if (!comBalanca) {
        m_edit->setPlaceholderText(QString());
        if (m_icone) {
            // Removed, deleted and set to null together, so that a later return to the scale
            // creates the icon anew.
            m_edit->removeAction(m_icone);
            delete m_icone;
            m_icone = nullptr;
        }
        return;
    }
    const BalancaQuantidadeDecoracao decoracao = m_link->decoracaoQuantidade();
    m_edit->setPlaceholderText(decoracao.dica);
    m_edit->setToolTip(decoracao.dica);
    // Created once and reused; further calls only change its picture.
    if (!m_icone) {
        m_icone = new QAction(m_edit);
        m_icone->setObjectName(u"balancaQuantidadeIcone"_s);
        m_edit->addAction(m_icone, QLineEdit::TrailingPosition);
    }
    const QColor color = corDecoracaoQuantidade(decoracao.cor);
    QuarvIcon icon(QuarvGlyph::scale);
    QIcon shown = icon.toQIcon(18, color);
    if (!decoracao.iconePreenchido) {
        // Outlined: the mark at a lighter tone.
        QColor light = color;
        light.setAlphaF(0.55f);
        shown = icon.toQIcon(18, light);
    }
    m_icone->setIcon(shown);
    m_icone->setProperty("preenchido", decoracao.iconePreenchido);
}

// For changes made through the helper: the field is updated first, so the owner's callback finds
// it already in its new state.
void BalancaQuantityField::changed() {
    refresh();
    if (m_onChange) {
        m_onChange();
    }
}

bool BalancaQuantityField::eventFilter(QObject *watched, QEvent *event) {
    if (watched == m_edit) {
        switch (event->type()) {
        case QEvent::FocusIn:
            if (m_link) {
                // The helper must hear of the focus before changed() runs, since refresh() asks it
                // for the resulting state.
                m_link->aoFocarQuantidade();
                changed();
            }
            break;
        case QEvent::FocusOut:
            if (m_link) {
                m_link->aoDesfocarQuantidade();
                changed();
            }
            break;
        case QEvent::KeyPress: {
            auto *key = static_cast<QKeyEvent *>(event);
            // Only a bare F6 in the mode that mixes typing and scale is handled; in other modes,
            // or with a modifier, the key goes on as usual.
            if (key->key() == Qt::Key_F6 && key->modifiers() == Qt::NoModifier && m_link &&
                m_link->modo() == SalesQuantityInputMode::manualAndScale) {
                if (m_edit->hasFocus()) {
                    capturarBalanca();
                }
                // Swallows the key, so neither the line edit nor its parents act on it too.
                return true;
            }
            break;
        }
        default:
            break;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void BalancaQuantityField::capturarBalanca() {
    BalancaQuantidadeHelper *link = m_link;
    if (!link) {
        return;
    }
    // F6 has two meanings. It captures a weight when the field waits empty for it or manual entry
    // is already released; otherwise it releases manual entry, and once liberado() reports that,
    // the next F6 captures.
    if (link->manualAndScaleCampoVazioAteF6() || link->liberado()) {
        const QPointer<BalancaQuantityField> self(this);
        // Lets the helper ask during the wait whether the field is still there and visible.
        auto continuar = [self] { return self && self->isVisible(); };
        auto aoMudar = [self] {
            if (self) {
                self->changed();
            }
        };
        // The lambda captures nothing and gets its values as parameters, which are copied into the
        // coroutine's frame. Captures would live in the temporary lambda and be gone after the
        // first suspension.
        spawn([](QPointer<BalancaQuantityField> field, QPointer<BalancaQuantidadeHelper> helper,
                 BalancaQuantidadeHelper::Continuar cont, BalancaQuantidadeHelper::AoMudar mudar) -> QCoro::Task<> {
            if (!helper) {
                co_return;
            }
            const std::optional<QString> mensagem = co_await helper->capturarPesoEstavelParaCampo(cont, mudar);
            // The field is tested again after the wait, since it may have been closed or hidden
            // while the weight settled.
            if (mensagem && field && field->isVisible()) {
                QuarvFeedback::showInfoSnack(field, *mensagem);
            }
        }(self, QPointer<BalancaQuantidadeHelper>(link), continuar, aoMudar));
        return;
    }
    link->liberarEntradaManualPorF6();
    changed();
    QuarvFeedback::showInfoSnack(this, kEntradaLiberada, kSnackLiberada);
}

}  // namespace qv
