// The user detail sheet's drawing: the frame, the cards and their tiles.
#include "presentation/features/payments/widgets/usuario_detail_sheet.h"
#include "presentation/features/payments/widgets/usuario_detail_sheet_parts.h"

#include "core/async/spawn.h"
#include "core/state/app_scope.h"
#include "core_ui/theme/app_colors.h"
#include "domain/entities/usuario_pagamento_record.h"
#include "presentation/features/auth/controller/auth_controller.h"
#include "presentation/features/payments/widgets/conta_form_dialog.h"
#include "presentation/features/payments/widgets/endereco_form_fields.h"
#include "presentation/features/payments/pix_chave_transferencia.h"
#include "presentation/features/payments/widgets/pix_form_dialog.h"
#include "presentation/features/payments/widgets/pix_name_confirm_dialog.h"
#include "presentation/features/payments/widgets/usuario_pagamento_avatar.h"
#include "presentation/widgets/area_imagem_zoomavel.h"
#include "presentation/widgets/arquivo_plataforma.h"
#include "presentation/widgets/dialog/quarv_dialog.h"
#include "presentation/widgets/dialog/quarv_feedback.h"
#include "presentation/widgets/dialog/quarv_unsaved_changes.h"
#include "presentation/widgets/paint/quarv_icon.h"
#include "presentation/widgets/text_controller.h"
#include "presentation/widgets/text_input_formatting.h"
#include "utils/access/access_control.h"
#include "utils/documents/cnpj_utils.h"
#include "utils/documents/input_formatters.h"
#include "utils/pix/payment_beneficiary_rules.h"
#include "utils/pix/payment_mask_formatter.h"

#include <QGraphicsOpacityEffect>
#include <QScreen>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPixmap>
#include <QPushButton>
#include <QScrollArea>
#include <QToolButton>
#include <QVBoxLayout>

namespace qv {

// ---- drawing --------------------------------------------------------------------

namespace {

using usuario_detail_sheet_parts::FichaRec;
using usuario_detail_sheet_parts::fichaFlag;
using usuario_detail_sheet_parts::fichaLabel;
using usuario_detail_sheet_parts::kFichaNew;
using usuario_detail_sheet_parts::kFichaRemoved;
using usuario_detail_sheet_parts::kFichaEdited;
using usuario_detail_sheet_parts::kFichaPrincipalChanged;

// Adapts a mask object to the plain function that TextInputFormatting expects. The lambda holds
// the mask by reference, so the mask must outlive the field it is attached to; passing a temporary
// would leave a dangling reference.
TextInputFormatting::Formatter fichaMask(const PaymentMaskFormatter &mask) {
    return [&mask](const TextEditingValue &oldValue, const TextEditingValue &newValue) {
        return mask.formatEditUpdate(oldValue, newValue);
    };
}

// The palette is copied, changed and set back, because palette() gives read-only access.
// WindowText is the role a QLabel uses for its text, and the label's other colours stay as they
// are.
void fichaLabelColor(QLabel *label, const QColor &color) {
    QPalette pal = label->palette();
    pal.setColor(QPalette::WindowText, color);
    label->setPalette(pal);
}

// The right is worked out from the current login state at each call, so a later render follows a
// change of user. Without a login the access check receives nullopt instead of a stale account.
bool fichaPodeVerDocumentos() {
    const AuthState &auth = AppScope::root().get<AuthController>().state();
    const std::optional<UserAccount> user = auth.isAuthenticated() ? auth.user : std::nullopt;
    return accessControlProvider().canViewPagamentoDocumentos(user);
}

// Empties a layout but keeps the layout itself, so that the fill methods can add new rows to the
// same host. Taking index 0 until it returns null works because the remaining items move up after
// each take.
void fichaClearLayout(QLayout *layout) {
    while (QLayoutItem *item = layout->takeAt(0)) {
        if (QWidget *w = item->widget()) {
            // Deferred deletion leaves the widget in place until control returns to the event
            // loop. Hiding it at once keeps the old row from showing together with the new one.
            w->hide();
            w->deleteLater();  // a pressed button may be the one being replaced
        } else if (QLayout *inner = item->layout()) {
            // A nested layout has to be emptied first: deleting a layout does not delete the
            // widgets it arranges, since those belong to the parent widget.
            fichaClearLayout(inner);
        }
        // takeAt passes ownership of the item to the caller. For a nested layout the item is the
        // layout itself, so this frees it as well; for a spacer it is the whole cleanup.
        delete item;
    }
}

QPushButton *fichaButton(const QString &text, QWidget *parent) {
    auto *button = new QPushButton(text, parent);
    button->setCursor(Qt::PointingHandCursor);
    return button;
}

// Stacks a caption above a field in a new box. The layout makes the field a child of the box, and
// the box has no parent until the caller places it. labelOut hands back the caption when its text
// must change later, as with the phone label that render rewrites.
QWidget *fichaFieldWithLabel(const QString &label, QLineEdit *field, QLabel **labelOut = nullptr) {
    auto *box = new QWidget;
    auto *layout = new QVBoxLayout(box);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(2);
    QLabel *caption = fichaLabel(label, box, 12);
    layout->addWidget(caption);
    layout->addWidget(field);
    if (labelOut) {
        *labelOut = caption;
    }
    return box;
}

}  // namespace

// Builds the common shell of a section: title, hint, optional badge, action button and body. It
// also registers the card and its button for render, so a section built without this method would
// neither fade nor switch its button text. The returned card has no parent yet; the caller must
// add it to a layout.
QWidget *UserDetailSheet::fichaCard(const QString &title, const QString &hint, PixFichaSecao secao, QLayout *body,
                                    QWidget *badge) {
    auto *card = new QFrame;
    card->setObjectName(QStringLiteral("fichaCard"));
    card->setFrameShape(QFrame::StyledPanel);
    auto *layout = new QVBoxLayout(card);
    layout->setContentsMargins(14, 12, 14, 12);
    layout->setSpacing(8);
    auto *header = new QHBoxLayout;
    auto *texts = new QVBoxLayout;
    texts->addWidget(fichaLabel(title, card, 15, true));
    texts->addWidget(fichaLabel(hint, card, 12));
    header->addLayout(texts, 1);
    // A badge arrives without a parent and is adopted by the card here, so it is deleted along
    // with it.
    if (badge) {
        badge->setParent(card);
        header->addWidget(badge);
    }
    QPushButton *action = fichaButton(UserDetailSheetTexts::kEditar, card);
    action->setObjectName(QStringLiteral("fichaSecaoAcao"));
    // The active section is read at the moment of the click, not when the card is built. One
    // handler therefore serves both as edit and as leave, in step with the text that render puts
    // on the button.
    connect(action, &QPushButton::clicked, this, [this, secao] {
        if (m_secaoAtiva == secao) {
            sairSecao();
        } else {
            entrarSecao(secao);
        }
    });
    header->addWidget(action);
    layout->addLayout(header);
    // The body layout becomes part of the card. For payments and documents it is also the host
    // that the fill methods empty and refill, so it must stay in place for the card's whole life.
    layout->addLayout(body);
    // The section's enum value is the index into both arrays, and render casts the index back to
    // the enum. The values must therefore run from zero without gaps and match the size of the
    // arrays.
    m_cards.at(static_cast<size_t>(secao)) = card;
    m_secaoButtons.at(static_cast<size_t>(secao)) = action;
    return card;
}

// Creates the lasting widgets, while the changing rows come from render. It is meant to run once
// per sheet, since a widget holds a single layout and a second root layout would not be installed.
void UserDetailSheet::buildFrame() {
    auto *root = new QVBoxLayout(this);
    root->setContentsMargins(0, 0, 0, 0);
    root->setSpacing(0);

    auto *bar = new QHBoxLayout;
    bar->setContentsMargins(12, 10, 12, 10);
    auto *back = new QToolButton(this);
    back->setText(QStringLiteral("←"));
    back->setObjectName(QStringLiteral("userDetailBack"));
    // Back, close and cancel all go through leave, so none of them can skip the check for unsaved
    // changes.
    connect(back, &QToolButton::clicked, this, [this] { spawn(leave()); });
    bar->addWidget(back);
    auto *titles = new QVBoxLayout;
    const AppColors &colors = AppColors::current();
    QLabel *title = fichaLabel(UserDetailSheetTexts::kTitle, this, 18, true);
    title->setObjectName(QStringLiteral("userDetailTitle"));
    fichaLabelColor(title, colors.onSurface);
    titles->addWidget(title);
    QLabel *subtitle = fichaLabel(UserDetailSheetTexts::kSubtitle, this, 12);
    subtitle->setObjectName(QStringLiteral("userDetailSubtitle"));
    fichaLabelColor(subtitle, colors.onSurfaceVariant);
    titles->addWidget(subtitle);
    bar->addLayout(titles, 1);
    auto *close = new QToolButton(this);
    close->setText(QStringLiteral("✕"));
    close->setObjectName(QStringLiteral("userDetailClose"));
    connect(close, &QToolButton::clicked, this, [this] { spawn(leave()); });
    bar->addWidget(close);
    root->addLayout(bar);

    auto *scroll = new QScrollArea(this);
    // Lets the body follow the width of the viewport. Otherwise it would keep its own preferred
    // size and the cards would not stretch with the sheet.
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    auto *body = new QWidget;
    auto *bodyLayout = new QVBoxLayout(body);
    bodyLayout->setContentsMargins(16, 8, 16, 16);
    bodyLayout->setSpacing(12);
    // Stays empty until render finds that the user has no document to show, and then holds the
    // notice above the cards.
    m_avisoHost = new QVBoxLayout;
    bodyLayout->addLayout(m_avisoHost);

    // Personal data.
    const bool cnpj = storedDocumentIsCnpj();
    m_nomeField = new QLineEdit;
    m_nomeField->setObjectName(QStringLiteral("fichaNome"));
    TextInputFormatting::attach(m_nomeField, TextInputFormatting::Formatter(&UpperCaseTextFormatter::formatEditUpdate));
    TextController::bind(m_nomeField, m_nomeCtrl);
    m_documentoField = new QLineEdit;
    m_documentoField->setObjectName(QStringLiteral("fichaDocumento"));
    // The document mask is attached only when the stored document is not a CNPJ. For a CNPJ the
    // field shows the stored value and render keeps it read-only, so no typing has to be
    // formatted.
    if (!cnpj) {
        TextInputFormatting::attach(m_documentoField, fichaMask(PaymentMaskFormatter::documentField()));
    }
    TextController::bind(m_documentoField, m_cpfCtrl);
    m_telefoneField = new QLineEdit;
    m_telefoneField->setObjectName(QStringLiteral("fichaTelefone"));
    // The hint just selects a suitable on-screen keyboard and does not reject characters; shaping
    // the number is left to the mask attached next.
    m_telefoneField->setInputMethodHints(Qt::ImhDialableCharactersOnly);
    TextInputFormatting::attach(m_telefoneField, fichaMask(PaymentMaskFormatter::phoneField()));
    TextController::bind(m_telefoneField, m_telefoneCtrl);

    const QScreen *screen = this->screen();
    const QSize available = screen ? screen->availableSize() : QSize(1280, 800);
    // Two columns need a shorter side of at least 600 and either dialog mode or a width of 900.
    // The 1280 x 800 fallback is wide; 950 x 400 is not, as its shorter side is 400; 800 x 1280 is
    // wide in dialog mode only. The choice is made once, so resizing later does not rearrange the
    // cards.
    const bool wide = std::min(available.width(), available.height()) >= 600 &&
                      (m_options.dialogMode || available.width() >= 900);

    auto *dados = new QVBoxLayout;
    dados->addWidget(fichaFieldWithLabel(UserDetailSheetTexts::kNome, m_nomeField));
    // The two branches create different layout types, and the conditional needs a common one. The
    // cast gives QBoxLayout, which both share, so the rows below can be added without knowing the
    // direction.
    QBoxLayout *docRow = wide ? static_cast<QBoxLayout *>(new QHBoxLayout) : new QVBoxLayout;
    docRow->addWidget(fichaFieldWithLabel(UserDetailSheetTexts::kDocumento, m_documentoField), 1);
    // For a CNPJ the caption names a contact instead of a phone. The label is kept in
    // m_telefoneLabel because render sets this text again from the current record.
    docRow->addWidget(fichaFieldWithLabel(cnpj ? UserDetailSheetTexts::kContato : UserDetailSheetTexts::kTelefone,
                                     m_telefoneField, &m_telefoneLabel),
                      1);
    dados->addLayout(docRow);
    m_fotoHost = new QVBoxLayout;
    dados->addLayout(m_fotoHost);
    QWidget *dadosCard =
        fichaCard(UserDetailSheetTexts::kDados, UserDetailSheetTexts::kDadosHint, PixFichaSecao::dados, dados);

    auto *endereco = new QVBoxLayout;
    // The address form works on the sheet's own controllers, so text typed there is at once
    // visible to the sheet, including the badge listeners connected below.
    m_enderecoFields = new EnderecoFormFields(EnderecoControllers{.cep = m_cepCtrl,
                                                                  .logradouro = m_logradouroCtrl,
                                                                  .numero = m_numeroCtrl,
                                                                  .complemento = m_complementoCtrl,
                                                                  .bairro = m_bairroCtrl,
                                                                  .cidade = m_cidadeCtrl,
                                                                  .uf = m_ufCtrl,
                                                                  .referencia = m_referenciaCtrl},
                                              {}, true);
    endereco->addWidget(m_enderecoFields);
    m_enderecoBadge = fichaLabel(UserDetailSheetTexts::kEnderecoValidado, nullptr, 12, true);
    // Without wrapping the badge keeps to one line in the header, where the titles take the
    // stretch and could squeeze it.
    m_enderecoBadge->setWordWrap(false);
    m_enderecoBadge->setStyleSheet(QStringLiteral("color: #2e7d32;"));
    QWidget *enderecoCard = fichaCard(UserDetailSheetTexts::kEndereco, UserDetailSheetTexts::kEnderecoHint,
                                      PixFichaSecao::endereco, endereco, m_enderecoBadge);
    // Typing in one of these fields updates the badge at once, without a full render. Complemento
    // and referencia are not connected, so a change in them leaves the badge alone until the next
    // render.
    for (TextController *ctrl : {m_cepCtrl, m_logradouroCtrl, m_numeroCtrl, m_bairroCtrl, m_cidadeCtrl, m_ufCtrl}) {
        connect(ctrl, &TextController::textChanged, this,
                [this] { m_enderecoBadge->setVisible(enderecoValidado()); });
    }

    m_pagamentoHost = new QVBoxLayout;
    QWidget *pagamentoCard = fichaCard(UserDetailSheetTexts::kPagamento, UserDetailSheetTexts::kPagamentoHint,
                                       PixFichaSecao::pagamento, m_pagamentoHost);
    m_documentosHost = new QVBoxLayout;
    QWidget *documentosCard =
        fichaCard(UserDetailSheetTexts::kDocumentosTitle,
                  fichaPodeVerDocumentos() ? UserDetailSheetTexts::kDocumentosHintVer
                                      : UserDetailSheetTexts::kDocumentosHintSemVer,
                  PixFichaSecao::documentos, m_documentosHost);

    // Personal data and payments share the left column and the address takes the right. The
    // stretch at the end of each column keeps the cards at the top when the columns differ in
    // height.
    if (wide) {
        auto *columns = new QHBoxLayout;
        auto *left = new QVBoxLayout;
        left->addWidget(dadosCard);
        left->addWidget(pagamentoCard);
        left->addStretch(1);
        auto *right = new QVBoxLayout;
        right->addWidget(enderecoCard);
        right->addStretch(1);
        columns->addLayout(left, 1);
        columns->addLayout(right, 1);
        bodyLayout->addLayout(columns);
    } else {
        // In the narrow form the address comes between personal data and payments. The order
        // differs from the wide form, but the same card objects are used, so render needs no
        // knowledge of the arrangement.
        bodyLayout->addWidget(dadosCard);
        bodyLayout->addWidget(enderecoCard);
        bodyLayout->addWidget(pagamentoCard);
    }
    // Added outside the branch, so the documents take the full width below the other cards in both
    // arrangements.
    bodyLayout->addWidget(documentosCard);
    bodyLayout->addStretch(1);
    // The scroll area takes ownership of the body. Its layout is already in place at this point,
    // which QScrollArea needs in order to size and show the content properly.
    scroll->setWidget(body);
    root->addWidget(scroll, 1);

    // The footer belongs to the root layout and not to the scrolled body, so save and cancel stay
    // in view at any scroll position.
    auto *footer = new QHBoxLayout;
    footer->setContentsMargins(16, 10, 16, 12);
    m_cancelButton = fichaButton(UserDetailSheetTexts::kCancelar, this);
    m_cancelButton->setObjectName(QStringLiteral("userDetailCancel"));
    connect(m_cancelButton, &QPushButton::clicked, this, [this] { spawn(leave()); });
    footer->addWidget(m_cancelButton);
    footer->addStretch(1);
    // The save button is the last widget stored in a member. render takes its presence as the sign
    // that everything it uses exists, so members that render needs must be created before this
    // line.
    m_saveButton = fichaButton(UserDetailSheetTexts::kSalvar, this);
    m_saveButton->setObjectName(QStringLiteral("userDetailSave"));
    connect(m_saveButton, &QPushButton::clicked, this, [this] { spawn(onFooterSave()); });
    footer->addWidget(m_saveButton);
    root->addLayout(footer);
}

// Hands the decision to the unsaved changes scope and does nothing if the scope is gone. No member
// is used after the await, so the sheet may be destroyed by the leaving itself without harm to
// this coroutine.
QCoro::Task<> UserDetailSheet::leave() {
    const QPointer<QuarvUnsavedPopScope> scope = m_scope;
    if (scope) {
        auto leaving = scope->maybeLeave();
        co_await std::move(leaving);
    }
}

// Brings the widgets in line with the sheet's state and can be called again at any time. Fields,
// cards and footer are updated in place, which keeps typed text and focus, while the photo,
// payment, document and notice hosts are emptied and rebuilt.
void UserDetailSheet::render() {
    if (!m_saveButton) {
        return;  // still building
    }
    const bool cnpj = storedDocumentIsCnpj();
    const bool dados = m_secaoAtiva == PixFichaSecao::dados;
    // For a CNPJ the name and document stay locked even while personal data is being edited, and
    // just the phone opens. For other documents all three open together with the section.
    m_nomeField->setReadOnly(cnpj || !dados);
    m_documentoField->setReadOnly(cnpj || !dados);
    m_telefoneField->setReadOnly(!dados);
    m_telefoneLabel->setText(cnpj ? UserDetailSheetTexts::kContato : UserDetailSheetTexts::kTelefone);
    m_enderecoFields->setReadOnly(m_secaoAtiva != PixFichaSecao::endereco);
    m_enderecoBadge->setVisible(enderecoValidado());

    for (size_t i = 0; i < m_cards.size(); ++i) {
        const auto secao = static_cast<PixFichaSecao>(i);
        QPushButton *action = m_secaoButtons.at(i);
        action->setText(m_secaoAtiva == secao ? UserDetailSheetTexts::kSair : UserDetailSheetTexts::kEditar);
        action->setToolTip(m_secaoAtiva == secao ? QString() : UserDetailSheetTexts::kEditar);
        // A save in progress blocks switching sections, so the state being saved is not changed by
        // entering or leaving one.
        action->setEnabled(!m_saving);
        // has_value is needed because an empty optional compares unequal to every section. Without
        // it all cards would fade when nothing is being edited. With payments active, the other
        // cards are blurred and payments is not.
        const bool blurred = m_secaoAtiva.has_value() && m_secaoAtiva != secao;
        QWidget *card = m_cards.at(i);
        // Disabling the card also disables its children, the action button included, whatever was
        // set on the button above. The user has to leave the active section before entering
        // another.
        card->setEnabled(!blurred);
        if (blurred) {
            // A new effect is made at each render. setGraphicsEffect deletes the one installed
            // before, so repeated renders do not pile them up.
            auto *fade = new QGraphicsOpacityEffect(card);
            fade->setOpacity(0.4);
            card->setGraphicsEffect(fade);
        } else {
            // Null removes and deletes the effect, which brings the card back to full opacity.
            card->setGraphicsEffect(nullptr);
        }
    }

    fichaClearLayout(m_avisoHost);
    // The test uses the formatted document, so a value that formats to nothing counts as missing,
    // just like an absent one.
    if (formatCpfOrCnpjDisplay(FichaRec::text(m_user, FichaRec::kCpfCnpj)).isEmpty()) {
        auto *aviso = new QFrame;
        aviso->setObjectName(QStringLiteral("fichaAvisoSemDocumento"));
        aviso->setFrameShape(QFrame::StyledPanel);
        auto *layout = new QVBoxLayout(aviso);
        layout->addWidget(fichaLabel(UserDetailSheetTexts::kSemDocumento, aviso, 14, true));
        layout->addWidget(fichaLabel(UserDetailSheetTexts::kCadastroIncompleto, aviso, 12));
        m_avisoHost->addWidget(aviso);
    }
    // These rebuild their hosts from the current section, saving flag and pending lists, so those
    // must be up to date before render is called.
    fillFoto();
    fillPagamento();
    fillDocumentos();

    m_saveButton->setText(m_saving ? UserDetailSheetTexts::kSalvando : UserDetailSheetTexts::kSalvar);
    m_saveButton->setEnabled(!m_saving);
    m_cancelButton->setEnabled(!m_saving);
}

// Rebuilds the photo block from three sources: the stored record, a newly picked photo in
// m_novaFoto and the pending removal in m_removerFoto.
void UserDetailSheet::fillFoto() {
    fichaClearLayout(m_fotoHost);
    const bool dados = m_secaoAtiva == PixFichaSecao::dados;
    const QString fotoUrl = FichaRec::text(m_user, FichaRec::kFotoUrl).trimmed();
    // Either sign is enough, the flag or a non-blank URL, so a record that carries just one of
    // them still counts as having a photo.
    const bool stored = m_user.value(FichaRec::kTemFoto).toBool(false) || !fotoUrl.isEmpty();
    // A pending removal overrides both sources. With a stored photo and m_removerFoto set, the
    // attached label disappears, the avatar is told there is no photo and the removal notice is
    // shown.
    const bool attached = (m_novaFoto.has_value() || stored) && !m_removerFoto;
    auto *block = new QWidget;
    block->setObjectName(QStringLiteral("fichaFotoBloco"));
    auto *layout = new QVBoxLayout(block);
    layout->setContentsMargins(0, 6, 0, 0);
    layout->addWidget(fichaLabel(UserDetailSheetTexts::kFotoTitle, block, 13, true));
    layout->addWidget(fichaLabel(UserDetailSheetTexts::kFotoHint, block, 12));
    auto *row = new QHBoxLayout;
    if (dados) {
        QPushButton *pick = fichaButton(UserDetailSheetTexts::kFotoButton, block);
        pick->setEnabled(!m_saving);
        connect(pick, &QPushButton::clicked, this, [this] { spawn(pickFoto()); });
        row->addWidget(pick);
        row->addSpacing(12);
    }
    // Without a new photo the avatar shows the stored state. A new photo is not saved yet, so its
    // thumbnail is drawn straight from the bytes in memory.
    if (!m_novaFoto) {
        UsuarioPagamentoAvatar::Config avatar;
        avatar.usuarioId = userId();
        avatar.nome = PaymentBeneficiaryRules::formatNameDisplay(FichaRec::text(m_user, FichaRec::kNomeCompleto));
        avatar.temFoto = stored && !m_removerFoto;
        avatar.fotoUrl = fotoUrl;
        avatar.radius = 24;
        avatar.hoverPreview = false;
        row->addWidget(new UsuarioPagamentoAvatar(std::move(avatar), block));
    } else {
        auto *thumb = new QLabel(block);
        thumb->setObjectName(QStringLiteral("fichaFotoNova"));
        QPixmap pixmap;
        pixmap.loadFromData(*m_novaFoto);
        if (!pixmap.isNull()) {
            // Scales until the box is covered and then cuts from the top left corner. An image of
            // 1280 x 960 becomes 72 x 54 and loses its lowest 6 rows; a 600 x 800 one becomes 72 x
            // 96 and keeps its upper half.
            thumb->setPixmap(pixmap.scaled(72, 48, Qt::KeepAspectRatioByExpanding, Qt::SmoothTransformation)
                                 .copy(0, 0, 72, 48));
        }
        // The fixed size also holds when the bytes do not decode: the label is then blank but the
        // row keeps its shape.
        thumb->setFixedSize(72, 48);
        row->addWidget(thumb);
    }
    if (attached) {
        QLabel *ok = fichaLabel(UserDetailSheetTexts::kImagemAnexada, block, 12);
        ok->setStyleSheet(QStringLiteral("color: #2e7d32;"));
        row->addWidget(ok);
    }
    if (dados) {
        QPushButton *remove = fichaButton(UserDetailSheetTexts::kRemover, block);
        remove->setEnabled(!m_saving);
        connect(remove, &QPushButton::clicked, this, [this] { descartarFoto(); });
        row->addWidget(remove);
    }
    row->addStretch(1);
    layout->addLayout(row);
    if (m_removerFoto) {
        layout->addWidget(fichaLabel(UserDetailSheetTexts::kFotoSeraRemovida, block, 12));
    }
    m_fotoHost->addWidget(block);
}

// Builds one row for a key, with a menu while payments are being edited. The tile has no parent
// until fillPagamento adds it to the host.
QWidget *UserDetailSheet::pixTile(const QJsonObject &entry) {
    auto *tile = new QFrame;
    tile->setObjectName(QStringLiteral("fichaPixTile"));
    auto *row = new QHBoxLayout(tile);
    row->setContentsMargins(8, 4, 8, 4);
    const QString tipo = FichaRec::text(entry, FichaRec::kTipoChavePix).trimmed();
    row->addWidget(fichaLabel(QStringLiteral("PIX  ") + FichaRec::text(entry, FichaRec::kChavePix), tile, 13, true), 1);
    row->addWidget(fichaLabel(tipo.toUpper(), tile, 12));
    const bool principal = fichaFlag(entry, FichaRec::kPrincipal);
    if (principal) {
        row->addWidget(fichaLabel(UserDetailSheetTexts::kPrincipal, tile, 12, true));
    }
    if (m_secaoAtiva == PixFichaSecao::pagamento) {
        // The actions capture the id by value instead of a reference to the entry, because m_pix
        // can be replaced before one of them is chosen.
        const qint64 id = asId(entry.value(FichaRec::kId));
        auto *menuButton = new QToolButton(tile);
        menuButton->setText(QStringLiteral("⋮"));
        menuButton->setToolTip(UserDetailSheetTexts::kOpcoesChave);
        // The button has no action of its own, so a press opens the menu directly without the
        // delay of the default mode.
        menuButton->setPopupMode(QToolButton::InstantPopup);
        // setMenu does not take ownership. Making the button the parent ensures that the menu is
        // deleted with the tile at the next rebuild.
        auto *menu = new QMenu(menuButton);
        // The principal key gets no such action, as choosing it would change nothing.
        if (!principal) {
            menu->addAction(UserDetailSheetTexts::kDefinirPrincipal, this, [this, id] { definirChavePrincipal(id); });
        }
        const QString lower = tipo.toLower();
        // Same rule as the guard in editPix: cpf and cnpj keys can be made principal or removed,
        // but not edited.
        if (lower != QStringLiteral("cpf") && lower != QStringLiteral("cnpj")) {
            // Editing needs the key and its type as well as the id, so the whole entry is
            // captured.
            menu->addAction(UserDetailSheetTexts::kEditarChave, this, [this, entry] { spawn(editPix(entry)); });
        }
        menu->addAction(UserDetailSheetTexts::kRemoverChave, this, [this, id] { spawn(deletePix(id)); });
        menuButton->setMenu(menu);
        row->addWidget(menuButton);
    }
    return tile;
}

// Counterpart of pixTile for bank accounts, with direct buttons in place of a menu and no way to
// edit: an account is removed and added again.
QWidget *UserDetailSheet::contaTile(const QJsonObject &entry) {
    auto *tile = new QFrame;
    tile->setObjectName(QStringLiteral("fichaContaTile"));
    auto *row = new QHBoxLayout(tile);
    row->setContentsMargins(8, 4, 8, 4);
    // An absent name and a JSON null both fall back to "Banco", giving for instance "Banco · Ag
    // 0001 · Conta 123". An empty string is present, so it is shown as it is.
    const QString banco = entry.contains(FichaRec::kBancoNome) && !entry.value(FichaRec::kBancoNome).isNull()
                              ? FichaRec::text(entry, FichaRec::kBancoNome)
                              : QStringLiteral("Banco");
    row->addWidget(fichaLabel(banco + QStringLiteral(" · Ag ") + FichaRec::text(entry, FichaRec::kAgencia) +
                                  QStringLiteral(" · Conta ") + FichaRec::text(entry, FichaRec::kConta),
                              tile, 13),
                   1);
    const bool principal = fichaFlag(entry, FichaRec::kPrincipal);
    if (principal) {
        row->addWidget(fichaLabel(UserDetailSheetTexts::kPrincipal, tile, 12, true));
    }
    if (m_secaoAtiva == PixFichaSecao::pagamento) {
        const qint64 id = asId(entry.value(FichaRec::kId));
        auto *star = new QToolButton(tile);
        star->setText(principal ? QStringLiteral("★") : QStringLiteral("☆"));
        star->setToolTip(principal ? UserDetailSheetTexts::kContaPrincipal : UserDetailSheetTexts::kMarcarPrincipal);
        // The star of the principal account is an indicator and cannot be pressed, so the handler
        // runs for other accounts only.
        star->setEnabled(!principal);
        connect(star, &QToolButton::clicked, this, [this, id] { definirContaPrincipal(id); });
        row->addWidget(star);
        auto *remove = new QToolButton(tile);
        remove->setObjectName(QStringLiteral("fichaRemoverConta"));
        remove->setIcon(QuarvIcon(QuarvGlyph::deleteForever).toQIcon(18, AppColors::current().error));
        remove->setIconSize(QSize(18, 18));
        // The button shows an icon without text, so a screen reader needs this name to announce
        // it.
        remove->setAccessibleName(UserDetailSheetTexts::kRemoverConta);
        remove->setToolTip(UserDetailSheetTexts::kRemoverConta);
        connect(remove, &QToolButton::clicked, this, [this, id] { spawn(deleteConta(id)); });
        row->addWidget(remove);
    }
    return tile;
}

// Redraws keys and accounts from the working lists, which include changes not saved yet.
void UserDetailSheet::fillPagamento() {
    fichaClearLayout(m_pagamentoHost);
    const bool editing = m_secaoAtiva == PixFichaSecao::pagamento;
    m_pagamentoHost->addWidget(fichaLabel(UserDetailSheetTexts::kChavesPix, nullptr, 13, true));
    bool anyPix = false;
    for (const QJsonObject &entry : std::as_const(m_pix)) {
        // A removed key stays in m_pix with a flag and is merely skipped here. Whether the list
        // looks empty must therefore come from the rows drawn: with two keys, both flagged, the
        // "no keys" line appears although m_pix holds two entries.
        if (!fichaFlag(entry, kFichaRemoved)) {
            m_pagamentoHost->addWidget(pixTile(entry));
            anyPix = true;
        }
    }
    if (!anyPix) {
        m_pagamentoHost->addWidget(fichaLabel(UserDetailSheetTexts::kSemChaves, nullptr, 12));
    }
    if (editing) {
        QPushButton *add = fichaButton(UserDetailSheetTexts::kAdicionarChave, nullptr);
        add->setObjectName(QStringLiteral("fichaAdicionarChave"));
        add->setEnabled(!m_saving);
        connect(add, &QPushButton::clicked, this, [this] { spawn(addPix()); });
        m_pagamentoHost->addWidget(add);
    }
    m_pagamentoHost->addWidget(fichaLabel(UserDetailSheetTexts::kContas, nullptr, 13, true));
    bool anyConta = false;
    for (const QJsonObject &entry : std::as_const(m_contas)) {
        // Accounts follow the same rule, with their own flag for the empty line.
        if (!fichaFlag(entry, kFichaRemoved)) {
            m_pagamentoHost->addWidget(contaTile(entry));
            anyConta = true;
        }
    }
    if (!anyConta) {
        m_pagamentoHost->addWidget(fichaLabel(UserDetailSheetTexts::kSemContas, nullptr, 12));
    }
    if (editing) {
        QPushButton *add = fichaButton(UserDetailSheetTexts::kAdicionarConta, nullptr);
        add->setObjectName(QStringLiteral("fichaAdicionarConta"));
        add->setEnabled(!m_saving);
        connect(add, &QPushButton::clicked, this, [this] { spawn(addConta()); });
        m_pagamentoHost->addWidget(add);
    }
}

// Shows one of two views of the saved documents and then the pending ones. A user without the
// viewing right who is not editing gets a count at most; otherwise the documents are listed.
void UserDetailSheet::fillDocumentos() {
    fichaClearLayout(m_documentosHost);
    const bool editing = m_secaoAtiva == PixFichaSecao::documentos;
    const bool podeVer = fichaPodeVerDocumentos();
    bool anyRow = false;
    if (!podeVer && !editing) {
        const QJsonValue count = m_user.value(FichaRec::kDocumentosCount);
        // A count that is missing or not a JSON number reads as 0 and draws nothing.
        if (count.toDouble(0) > 0) {
            m_documentosHost->addWidget(
                fichaLabel(FichaRec::text(m_user, FichaRec::kDocumentosCount) + UserDetailSheetTexts::kDocumentosCadastrados,
                           nullptr, 12));
        }
    } else {
        for (const QJsonObject &doc : std::as_const(m_documentos)) {
            const qint64 id = asId(QJsonValue(FichaRec::text(doc, FichaRec::kId)));
            // Documents marked for deletion stay in m_documentos and are hidden here. The id must
            // be positive to match, so an entry without a usable id stays listed.
            if (id > 0 && m_documentosExcluir.contains(id)) {
                continue;
            }
            // Set after the skip, so if all saved documents are marked and none is pending, the
            // "no document" line appears.
            anyRow = true;
            auto *rowBox = new QFrame;
            rowBox->setObjectName(QStringLiteral("fichaDocumentoSalvo"));
            rowBox->setFrameShape(QFrame::StyledPanel);
            auto *layout = new QVBoxLayout(rowBox);
            const QString nome = doc.contains(QStringLiteral("nome_original"))
                                     ? FichaRec::text(doc, QStringLiteral("nome_original"))
                                     : QStringLiteral("documento");
            auto *title = new QHBoxLayout;
            title->addWidget(fichaLabel(nome, rowBox, 13), 1);
            auto *shield = new QLabel(rowBox);
            shield->setObjectName(QStringLiteral("fichaDocumentoProtegido"));
            // Passing the device pixel ratio keeps the small icon sharp on high density screens.
            shield->setPixmap(QuarvIcon(QuarvGlyph::safety).pixmap(16, QColor(0x2e, 0x7d, 0x32), devicePixelRatioF()));
            title->addWidget(shield);
            layout->addLayout(title);
            layout->addWidget(fichaLabel(UserDetailSheetTexts::kCriptografado, rowBox, 11));
            auto *buttons = new QHBoxLayout;
            // Viewing depends on the right, replacing and deleting on the section being edited. A
            // user without the right can thus replace or delete a document while editing, but gets
            // no button to open it.
            if (podeVer) {
                QPushButton *ver = fichaButton(UserDetailSheetTexts::kVer, rowBox);
                connect(ver, &QPushButton::clicked, this, [this, doc] { spawn(abrirDocumento(doc)); });
                buttons->addWidget(ver);
            }
            if (editing) {
                QPushButton *editar = fichaButton(UserDetailSheetTexts::kEditar, rowBox);
                // Without a positive id there is no saved document to address, so both buttons
                // stay disabled even when nothing is being saved.
                editar->setEnabled(!m_saving && id > 0);
                connect(editar, &QPushButton::clicked, this, [this, id] { spawn(pickTrocaSalvo(id)); });
                buttons->addWidget(editar);
                QPushButton *excluir = fichaButton(UserDetailSheetTexts::kExcluir, rowBox);
                excluir->setEnabled(!m_saving && id > 0);
                connect(excluir, &QPushButton::clicked, this, [this, id] { spawn(confirmExcluirDocumento(id)); });
                buttons->addWidget(excluir);
            }
            buttons->addStretch(1);
            layout->addLayout(buttons);
            m_documentosHost->addWidget(rowBox);
        }
    }
    // Pending documents are listed whatever the viewing right, since they were picked in this
    // sheet. They have no id, so the handlers capture the list position. Removing an entry shifts
    // those after it, and the rows must be redrawn before a captured position is used again.
    for (int i = 0; i < m_documentosPendentes.size(); ++i) {
        anyRow = true;
        auto *rowBox = new QFrame;
        rowBox->setObjectName(QStringLiteral("fichaDocumentoPendente"));
        rowBox->setFrameShape(QFrame::StyledPanel);
        auto *layout = new QHBoxLayout(rowBox);
        layout->addWidget(
            fichaLabel(m_documentosPendentes.at(i).name + UserDetailSheetTexts::kSeraEnviado, rowBox, 13), 1);
        if (editing) {
            QPushButton *editar = fichaButton(UserDetailSheetTexts::kEditar, rowBox);
            editar->setEnabled(!m_saving);
            connect(editar, &QPushButton::clicked, this, [this, i] { spawn(pickTrocaPendente(i)); });
            layout->addWidget(editar);
            QPushButton *excluir = fichaButton(UserDetailSheetTexts::kExcluir, rowBox);
            excluir->setEnabled(!m_saving);
            connect(excluir, &QPushButton::clicked, this, [this, i] { descartarDocumentoPendente(i); });
            layout->addWidget(excluir);
        }
        m_documentosHost->addWidget(rowBox);
    }
    // The empty line is left out for a user who may neither view nor edit: that user was shown a
    // count at most, and absent rows do not mean that there are no documents.
    if ((podeVer || editing) && !anyRow) {
        m_documentosHost->addWidget(fichaLabel(UserDetailSheetTexts::kNenhumDocumento, nullptr, 12));
    }
    if (editing) {
        QPushButton *enviar = fichaButton(UserDetailSheetTexts::kEnviarDocumento, nullptr);
        enviar->setObjectName(QStringLiteral("fichaEnviarDocumento"));
        enviar->setEnabled(!m_saving);
        connect(enviar, &QPushButton::clicked, this, [this] { spawn(pickDocumento()); });
        m_documentosHost->addWidget(enviar);
    }
}

}  // namespace qv
