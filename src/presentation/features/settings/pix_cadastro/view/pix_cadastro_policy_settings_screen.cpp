#include "presentation/features/settings/pix_cadastro/view/pix_cadastro_policy_settings_screen.h"

#include "core/async/spawn.h"
#include "core/state/app_scope.h"
#include "core_ui/theme/app_colors.h"
#include "presentation/features/auth/controller/auth_controller.h"
#include "presentation/navigation/full_page_route.h"
#include "presentation/widgets/dialog/quarv_unsaved_changes.h"
#include "presentation/widgets/paint/quarv_icon.h"
#include "presentation/widgets/paint/quarv_progress_ring.h"
#include "utils/access/access_control.h"
#include "utils/save_success_dialog.h"

#include <QApplication>
#include <QCheckBox>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QShowEvent>
#include <QStackedWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace qv {
namespace {

QLabel *policyLabel(const QString &text, QWidget *parent, int px, bool bold = false) {
    auto *label = new QLabel(text, parent);
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    QFont f = QApplication::font();
    f.setPixelSize(px);
    if (bold) {
        f.setWeight(QFont::DemiBold);
    }
    label->setFont(f);
    return label;
}

// A switch with its explanation below.
QCheckBox *policySwitch(const QString &label, const QString &subtitle, QVBoxLayout *into, QWidget *parent) {
    auto *box = new QCheckBox(label, parent);
    into->addWidget(box);
    auto *sub = policyLabel(subtitle, parent, 12);
    QPalette pal = sub->palette();
    pal.setColor(QPalette::WindowText, AppColors::current().onSurfaceVariant);
    sub->setPalette(pal);
    sub->setContentsMargins(26, 0, 0, 6);
    into->addWidget(sub);
    return box;
}

// Same six flat values.
bool samePixPolicy(const PixCadastroPolicy &a, const PixCadastroPolicy &b) {
    const QJsonObject pa = a.toApiPayload();
    const QJsonObject pb = b.toApiPayload();
    if (pa.size() != pb.size()) {
        return false;
    }
    for (auto it = pa.begin(); it != pa.end(); ++it) {
        if (pb.value(it.key()) != it.value()) {
            return false;
        }
    }
    return true;
}

}  // namespace

PixCadastroPolicySettingsScreen::PixCadastroPolicySettingsScreen(QWidget *parent)
    : PixCadastroPolicySettingsScreen(SalesLocalDataSource(), parent) {}

PixCadastroPolicySettingsScreen::PixCadastroPolicySettingsScreen(SalesLocalDataSource dataSource, QWidget *parent)
    : QWidget(parent), m_dataSource(std::move(dataSource)) {
    setObjectName(QStringLiteral("pixCadastroPolicySettingsScreen"));
    const AppColors &colors = AppColors::current();
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);

    auto *bar = new QWidget(this);
    bar->setObjectName(QStringLiteral("pixPolicyTitleBar"));
    auto *barLayout = new QHBoxLayout(bar);
    barLayout->setContentsMargins(16, 10, 12, 10);
    // The way back while the screen is a page pushed over another; leaving
    // with unsaved edits asks first.
    auto *back = new QToolButton(bar);
    back->setObjectName(QStringLiteral("pixPolicyBack"));
    back->setToolTip(QStringLiteral("Voltar"));
    back->setAutoRaise(true);
    back->setIcon(QuarvIcon(QuarvGlyph::arrowBack).toQIcon(22, colors.onSurface));
    back->setVisible(false);
    connect(back, &QToolButton::clicked, this, [this] {
        const QPointer<PixCadastroPolicySettingsScreen> self(this);
        spawn([](QPointer<PixCadastroPolicySettingsScreen> screen) -> QCoro::Task<> {
            const bool leave = co_await screen->m_scope->maybeLeave();
            if (screen && leave) {
                FullPageRoute::pop(screen);
            }
        }(self));
    });
    barLayout->addWidget(back);
    barLayout->addWidget(policyLabel(kTitle, bar, 20), 1);
    m_titleSave = new QPushButton(kSave, bar);
    m_titleSave->setObjectName(QStringLiteral("pixPolicyTitleSave"));
    m_titleSave->setFlat(true);
    barLayout->addWidget(m_titleSave);
    outer->addWidget(bar);

    m_body = new QStackedWidget;
    auto *progress = new QWidget(m_body);
    auto *progressLayout = new QVBoxLayout(progress);
    progressLayout->addWidget(new QuarvProgressRing(36, {}, progress), 0, Qt::AlignCenter);
    m_body->addWidget(progress);

    auto *scroll = new QScrollArea(m_body);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    auto *list = new QWidget;
    auto *layout = new QVBoxLayout(list);
    layout->setContentsMargins(16, 16, 16, 16);
    layout->setSpacing(12);
    layout->addWidget(policyLabel(QStringLiteral("Essas regras valem para toda a empresa. Qualquer app ou dispositivo "
                                                 "logado nesta conta recebe a mesma política."),
                                  list, 14));
    layout->addWidget(policyLabel(QStringLiteral("Aplica-se ao cadastro Conta/PIX na finalização da compra — não ao "
                                                 "cadastro da tela Clientes."),
                                  list, 12));
    m_errorLabel = policyLabel(QString(), list, 13);
    m_errorLabel->setObjectName(QStringLiteral("pixPolicyError"));
    QPalette errorPal = m_errorLabel->palette();
    errorPal.setColor(QPalette::WindowText, colors.error);
    m_errorLabel->setPalette(errorPal);
    m_errorLabel->hide();
    layout->addWidget(m_errorLabel);
    m_reload = new QPushButton(kReload, list);
    m_reload->setObjectName(QStringLiteral("pixPolicyReload"));
    m_reload->hide();
    layout->addWidget(m_reload, 0, Qt::AlignLeft);
    layout->addWidget(buildCard(endereco, QStringLiteral("Endereço"), QStringLiteral("Endereço principal do titular Conta/PIX.")));
    layout->addWidget(buildCard(foto, QStringLiteral("Foto do titular"),
                                QStringLiteral("Foto de identificação no cadastro Conta/PIX.")));
    layout->addWidget(buildCard(documento, QStringLiteral("Documento com foto"),
                                QStringLiteral("PDF/foto de documento. Só Master/Gerente visualizam e enviam.")));
    m_bottomSave = new QPushButton(QuarvIcon(QuarvGlyph::save).toQIcon(18, colors.onPrimary), kSave, list);
    m_bottomSave->setObjectName(QStringLiteral("pixPolicyBottomSave"));
    layout->addWidget(m_bottomSave);
    layout->addStretch(1);
    scroll->setWidget(list);
    m_body->addWidget(scroll);

    m_scope = new QuarvUnsavedPopScope({.hasChanges = [this] { return isPixDirty(); },
                                        .onSave = [this] { return save(); },
                                        .resultOnSave = {},
                                        .discardLabel = QStringLiteral("Descartar"),
                                        .child = m_body},
                                       this);
    outer->addWidget(m_scope, 1);

    connect(m_titleSave, &QPushButton::clicked, this, [this] { spawn(save()); });
    connect(m_bottomSave, &QPushButton::clicked, this, [this] { spawn(save()); });
    connect(m_reload, &QPushButton::clicked, this, [this] { spawn(load()); });

    // Until this screen's own read answers, the last known policy is shown.
    m_edited = PixCadastroPolicyCache::cached();
    render();
    spawn(load());
}

QWidget *PixCadastroPolicySettingsScreen::buildCard(Item which, const QString &title, const QString &description) {
    auto *card = new QFrame;
    card->setObjectName(QStringLiteral("pixPolicyCard"));
    card->setFrameShape(QFrame::StyledPanel);
    auto *layout = new QVBoxLayout(card);
    layout->setContentsMargins(14, 12, 14, 12);
    layout->setSpacing(4);
    layout->addWidget(policyLabel(title, card, 16, true));
    layout->addWidget(policyLabel(description, card, 13));
    m_aceitar[which] = policySwitch(kAceitarSem, QStringLiteral("Desligado = obrigatório (bloqueia a compra se faltar)."),
                                    layout, card);
    m_avisar[which] =
        policySwitch(kAvisar, QStringLiteral("Mesmo podendo seguir, avisa o operador na finalização."), layout, card);
    connect(m_aceitar[which], &QCheckBox::toggled, this, [this, which](bool on) {
        if (m_rendering) {
            return;
        }
        PixCadastroFieldPolicy changed = item(which);
        changed.aceitarSem = on;  // the warning keeps its value
        setItem(which, changed);
    });
    connect(m_avisar[which], &QCheckBox::toggled, this, [this, which](bool on) {
        if (m_rendering) {
            return;
        }
        PixCadastroFieldPolicy changed = item(which);
        changed.avisar = on;
        setItem(which, changed);
    });
    return card;
}

PixCadastroFieldPolicy PixCadastroPolicySettingsScreen::item(Item which) const {
    switch (which) {
    case endereco:
        return m_edited.endereco;
    case foto:
        return m_edited.foto;
    case documento:
        break;
    }
    return m_edited.documento;
}

void PixCadastroPolicySettingsScreen::setItem(Item which, const PixCadastroFieldPolicy &policy) {
    switch (which) {
    case endereco:
        m_edited = m_edited.copyWith(policy);
        break;
    case foto:
        m_edited = m_edited.copyWith(std::nullopt, policy);
        break;
    case documento:
        m_edited = m_edited.copyWith(std::nullopt, std::nullopt, policy);
        break;
    }
    render();
}

bool PixCadastroPolicySettingsScreen::isPixDirty() const {
    if (m_loading || !m_loaded) {
        return false;
    }
    return !samePixPolicy(m_edited, *m_loaded);
}

std::optional<QString> PixCadastroPolicySettingsScreen::errorText() const { return m_error; }

void PixCadastroPolicySettingsScreen::setError(const std::optional<QString> &text) {
    m_error = text;
    render();
}

QCoro::Task<> PixCadastroPolicySettingsScreen::load() {
    QPointer<PixCadastroPolicySettingsScreen> self(this);
    m_loading = true;
    m_error.reset();
    render();
    std::optional<QJsonObject> answer;
    auto reading = m_dataSource.getPixCadastroPolicy();
    try {
        answer = co_await std::move(reading);
    } catch (...) {
        answer.reset();
    }
    if (!self) {
        co_return;
    }
    m_loading = false;
    if (answer) {
        const PixCadastroPolicy policy = PixCadastroPolicy::fromJson(*answer);
        m_edited = policy;
        m_loaded = policy;
        PixCadastroPolicyCache::store(policy);
    } else {
        // The tenant's policy is unknown: keep what is known in force and
        // never let the defaults be saved over it.
        const std::optional<PixCadastroPolicy> known = PixCadastroPolicyCache::lastKnown();
        if (!m_loaded) {
            m_edited = known.value_or(PixCadastroPolicy::defaults());
        }
        m_error = known || m_loaded ? kReadFailedKnown : kReadFailedNone;
    }
    render();
}

QCoro::Task<bool> PixCadastroPolicySettingsScreen::save() {
    if (m_loading || m_saving || !m_loaded) {
        co_return false;
    }
    const std::optional<UserAccount> user = AppScope::root().get<AuthController>().state().user;
    if (!accessControlProvider().isMasterOrGerente(user)) {
        setError(kNotPrivileged);
        co_return false;
    }
    QPointer<PixCadastroPolicySettingsScreen> self(this);
    m_saving = true;
    m_error.reset();
    render();
    const PixCadastroPolicy sent = m_edited;
    auto writing = m_dataSource.savePixCadastroPolicy(sent.toApiPayload());
    bool ok = false;
    try {
        ok = co_await std::move(writing);
    } catch (...) {
        ok = false;
    }
    if (!self) {
        co_return false;
    }
    m_saving = false;
    if (!ok) {
        setError(kSaveFailed);
        co_return false;
    }
    m_loaded = sent;
    PixCadastroPolicyCache::store(sent);
    render();
    auto telling = showSaveSuccessDialog(this, kSaved);
    co_await std::move(telling);
    co_return true;
}

void PixCadastroPolicySettingsScreen::render() {
    m_rendering = true;
    m_body->setCurrentIndex(m_loading ? 0 : 1);
    m_errorLabel->setText(m_error.value_or(QString()));
    m_errorLabel->setVisible(m_error.has_value());
    m_reload->setVisible(!m_loading && !m_loaded);
    for (const Item which : {endereco, foto, documento}) {
        const PixCadastroFieldPolicy policy = item(which);
        m_aceitar[which]->setChecked(policy.aceitarSem);
        m_avisar[which]->setChecked(policy.avisar);
        m_avisar[which]->setEnabled(policy.aceitarSem);
    }
    // Saving needs a policy read from the service: never the defaults over the tenant's.
    const bool canSave = !m_loading && !m_saving && m_loaded.has_value();
    m_titleSave->setEnabled(canSave);
    m_bottomSave->setEnabled(canSave);
    m_titleSave->setText(m_saving ? QStringLiteral("…") : kSave);
    m_rendering = false;
}

void PixCadastroPolicySettingsScreen::showEvent(QShowEvent *event) {
    if (auto *back = findChild<QToolButton *>(QStringLiteral("pixPolicyBack"))) {
        back->setVisible(FullPageRoute::enclosing(this) != nullptr);
    }
    QWidget::showEvent(event);
}

}  // namespace qv
