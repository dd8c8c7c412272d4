/*
 * Edits an access profile: identification fields on top, then one collapsible card of checkboxes
 * per screen of the permission catalogue. The form and its caller share a PerfilEditorSession, and
 * edits are written to it as they happen, so there is no separate step that collects the input.
 * Cards hold no permission state of their own: they emit what the user asked for, the form applies
 * it to the session, and refresh() then paints the cards from the session's set. That order,
 * session first and display second, must be kept. A read-only session shows the same structure
 * with its controls disabled or left out.
 */
#include "presentation/features/administracao/widgets/perfil_editor_form.h"

#include "core_ui/theme/app_colors.h"
#include "presentation/widgets/form_text_field.h"
#include "presentation/widgets/dialog/quarv_dialog_buttons.h"
#include "presentation/widgets/paint/quarv_icon.h"
#include "presentation/widgets/paint/text_style.h"

#include <QCheckBox>
#include <QEvent>
#include <QHash>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QSignalBlocker>
#include <QVBoxLayout>

namespace qv {

using namespace Qt::StringLiterals;

namespace {

// A fixed colour for a fully marked group, the same in all themes; the partial mark uses the
// theme's primary colour instead.
const QColor kAllMarked = QColor::fromRgba(0xFF4CAF50);

// The icon of a screen group of the permission catalogue, by its icon name.
QuarvIcon permissionGroupIcon(const QString &iconName) {
    // Built on the first call and reused for later groups. A new icon name in the catalogue needs
    // an entry here to get a symbol of its own.
    static const QHash<QString, QuarvGlyph> known = {
        {u"menu"_s, QuarvGlyph::menu},
        {u"shopping_cart_outlined"_s, QuarvGlyph::shoppingCart},
        {u"sell_outlined"_s, QuarvGlyph::tag},
        {u"point_of_sale_outlined"_s, QuarvGlyph::pointOfSale},
        {u"people_outline"_s, QuarvGlyph::people},
        {u"badge_outlined"_s, QuarvGlyph::badge},
        {u"scale_outlined"_s, QuarvGlyph::scale},
        {u"admin_panel_settings_outlined"_s, QuarvGlyph::adminPanel},
    };
    // A name that is not in the table, an empty one included, gets the grid symbol, so a group is
    // never left without an icon.
    return known.value(iconName, QuarvGlyph::grid);
}

// Renders the icon once, at the parent's pixel ratio, or at 1.0 without a parent. The colour is
// baked into the pixmap, so a later theme change does not reach it.
QLabel *iconLabel(const QuarvIcon &icon, int size, const QColor &color, QWidget *parent) {
    auto *label = new QLabel(parent);
    label->setFixedSize(size, size);
    label->setPixmap(icon.pixmap(size, color, parent ? parent->devicePixelRatioF() : 1.0));
    return label;
}

// The rounded chip telling that the profile belongs to the system.
QWidget *systemChip(const QString &text, QWidget *parent) {
    const AppColors &colors = AppColors::current();
    auto *chip = new QWidget(parent);
    chip->setObjectName(u"perfilSistemaChip"_s);
    chip->setAttribute(Qt::WA_StyledBackground);
    // The selector names the object, so the rounded background applies to the chip and is not
    // inherited by the icon and text inside it. Colour name() yields #RRGGBB, without alpha.
    chip->setStyleSheet(u"#perfilSistemaChip { background: %1; border-radius: 12px; }"_s.arg(
        colors.secondaryContainer.name()));
    auto *row = new QHBoxLayout(chip);
    row->setContentsMargins(10, 4, 12, 4);
    row->setSpacing(6);
    row->addWidget(iconLabel(QuarvIcon(QuarvGlyph::lock), 16, colors.onSecondaryContainer, chip));
    QLabel *label = plainTextLabel(text, 13, colors.onSecondaryContainer, chip, false);
    label->setWordWrap(false);
    row->addWidget(label);
    return chip;
}

QPushButton *groupButton(const QString &text, const QuarvIcon &icon, QWidget *parent) {
    auto *button = new QPushButton(text, parent);
    button->setFlat(true);
    button->setCursor(Qt::PointingHandCursor);
    button->setIcon(icon.toQIcon(18, AppColors::current().primary));
    button->setIconSize(QSize(18, 18));
    return button;
}

}  // namespace

// ---- Group card ----

PermissionGroupCard::PermissionGroupCard(PermissionScreenGroup group, bool readOnly, QWidget *parent)
    : QWidget(parent), m_group(std::move(group)) {
    // Builds the header and a collapsed body. The parameter has been moved into m_group by now, so
    // everything below reads the member. The counter and the mark stay blank until showMarked() is
    // called, which the owner must do after construction.
    const AppColors &colors = AppColors::current();
    // The name has to be set before the style sheet, which uses it as its selector. The group id
    // therefore also has to be usable inside such a selector.
    setObjectName(u"perfilGroup_"_s + m_group.id);
    // A QWidget subclass does not paint a style sheet's background and border by itself; this
    // attribute makes it do so.
    setAttribute(Qt::WA_StyledBackground);
    setStyleSheet(u"#%1 { background: %2; border: 1px solid %3; border-radius: 12px; }"_s.arg(
        objectName(), colors.surfaceContainerLow.name(), colors.outlineVariant.name()));

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    m_header = new QWidget(this);
    m_header->setCursor(Qt::PointingHandCursor);
    // The header is a plain widget without a click signal, so eventFilter() watches it and does
    // the expanding.
    m_header->installEventFilter(this);
    auto *headerRow = new QHBoxLayout(m_header);
    headerRow->setContentsMargins(14, 10, 12, 10);
    headerRow->setSpacing(12);
    headerRow->addWidget(iconLabel(permissionGroupIcon(m_group.icon), 24, colors.primary, m_header), 0,
                         Qt::AlignVCenter);
    auto *texts = new QVBoxLayout;
    texts->setSpacing(2);
    texts->addWidget(plainTextLabel(m_group.title, 15, colors.onSurface, m_header, true));
    m_subtitle = plainTextLabel(QString(), 12, colors.onSurfaceVariant, m_header, false);
    m_subtitle->setObjectName(u"perfilGroupSubtitle"_s);
    // Caps the label at two text lines plus 2 pixels, one line for the group's subtitle and one
    // for the counter: with a line spacing of 15 that is 32 pixels.
    m_subtitle->setMaximumHeight(2 * m_subtitle->fontMetrics().lineSpacing() + 2);
    texts->addWidget(m_subtitle);
    headerRow->addLayout(texts, 1);
    m_chevron = plainTextLabel(u"▾"_s, 16, colors.onSurfaceVariant, m_header, false);
    headerRow->addWidget(m_chevron, 0, Qt::AlignVCenter);
    layout->addWidget(m_header);

    m_body = new QWidget(this);
    auto *body = new QVBoxLayout(m_body);
    body->setContentsMargins(8, 0, 12, 10);
    body->setSpacing(2);
    auto *actions = new QHBoxLayout;
    actions->setContentsMargins(6, 0, 0, 4);
    actions->setSpacing(4);
    // A read-only card has no bulk buttons at all, while its checkboxes remain visible but
    // disabled, so the user can still see what is granted.
    if (!readOnly) {
        QPushButton *all = groupButton(u"Marcar tudo"_s, QuarvIcon(QuarvGlyph::doneAll), m_body);
        QPushButton *none = groupButton(u"Limpar"_s, QuarvIcon(QuarvGlyph::removeDone), m_body);
        // The buttons do not touch the checkboxes. They only report the wish, and the boxes change
        // when the owner calls showMarked() with the new set.
        connect(all, &QPushButton::clicked, this, [this] { Q_EMIT groupToggled(true); });
        connect(none, &QPushButton::clicked, this, [this] { Q_EMIT groupToggled(false); });
        actions->addWidget(all);
        actions->addWidget(none);
    }
    actions->addStretch(1);
    m_mark = new QLabel(m_body);
    m_mark->setObjectName(u"perfilGroupMark"_s);
    // The fixed size keeps the row from shifting when the mark is cleared for a group with nothing
    // marked.
    m_mark->setFixedSize(22, 22);
    actions->addWidget(m_mark);
    body->addLayout(actions);

    // One box is appended per permission, in the same order, because showMarked() pairs m_boxes
    // and m_group.permissions by index. Skipping a permission here would shift the codes that
    // follow it.
    for (const PermissionDef &permission : m_group.permissions) {
        auto *box = new QCheckBox(permission.label, m_body);
        // checkBox() finds the box by this name, so the prefix must be the same in both places.
        box->setObjectName(u"perm_"_s + permission.code);
        box->setEnabled(!readOnly);
        // The connection lives as long as the box, far beyond this loop pass, so the lambda keeps
        // its own copy of the code.
        const QString code = permission.code;
        connect(box, &QCheckBox::toggled, this, [this, code](bool on) { Q_EMIT toggled(code, on); });
        body->addWidget(box);
        if (permission.description && !permission.description->isEmpty()) {
            QLabel *detail = plainTextLabel(*permission.description, 12, colors.onSurfaceVariant, m_body, false);
            // The left indent moves the description in from the box's edge, so it reads as
            // belonging to the permission above it.
            detail->setContentsMargins(26, 0, 0, 4);
            body->addWidget(detail);
        }
        m_boxes.append(box);
    }
    // Starts collapsed, which matches the downward chevron set above; setExpanded() changes both
    // together from here on.
    m_body->setVisible(false);
    layout->addWidget(m_body);
}

// Asks isHidden(), not isVisible(): the latter is false as long as a parent is not shown, so a
// card expanded before the form appears would wrongly count as collapsed.
bool PermissionGroupCard::isExpanded() const { return !m_body->isHidden(); }

void PermissionGroupCard::setExpanded(bool expanded) {
    m_body->setVisible(expanded);
    m_chevron->setText(expanded ? u"▴"_s : u"▾"_s);
}

// Compares object names one after the other and returns nullptr for a code that is not in this
// group, so callers have to check the result.
QCheckBox *PermissionGroupCard::checkBox(const QString &code) const {
    for (QCheckBox *box : m_boxes) {
        if (box->objectName() == u"perm_"_s + code) {
            return box;
        }
    }
    return nullptr;
}

// Returns both lines as shown, the group's subtitle and the counter, separated by a line break.
QString PermissionGroupCard::subtitleText() const { return m_subtitle->text(); }

// Toggles on a left-button release inside the header, so dragging off cancels the click. Returning
// true consumes that release; other events, and releases that do not qualify, go on as usual.
bool PermissionGroupCard::eventFilter(QObject *watched, QEvent *event) {
    if (watched == m_header && event->type() == QEvent::MouseButtonRelease) {
        auto *mouse = static_cast<QMouseEvent *>(event);
        if (mouse->button() == Qt::LeftButton && m_header->rect().contains(mouse->position().toPoint())) {
            setExpanded(!isExpanded());
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

// Makes the boxes, the counter and the mark match the given set. Codes in the set that belong to
// other groups are ignored. With 3 of 8 permissions present the counter reads "3 de 8 marcadas"
// and the state is "some"; with 8 it is "all", with 0 "none".
void PermissionGroupCard::showMarked(const QSet<QString> &set) {
    int marked = 0;
    for (int i = 0; i < m_boxes.size(); ++i) {
        const bool on = set.contains(m_group.permissions.at(i).code);
        marked += on ? 1 : 0;
        // Without the blocker setChecked() would emit toggled, which the form answers by changing
        // the session and calling refresh(), and that leads straight back here. The blocker lasts
        // for one loop pass, so user clicks are still reported afterwards.
        const QSignalBlocker blocker(m_boxes.at(i));
        m_boxes.at(i)->setChecked(on);
    }
    const int total = static_cast<int>(m_group.permissions.size());
    m_subtitle->setText(m_group.subtitle + u'\n' + QString::number(marked) + u" de "_s + QString::number(total) +
                        u" marcadas"_s);
    const AppColors &colors = AppColors::current();
    // The check on total matters for a group without permissions: 0 == 0 would otherwise show it
    // as fully marked, while this way it ends up as "none".
    if (total > 0 && marked == total) {
        m_markState = u"all"_s;
        m_mark->setPixmap(QuarvIcon(QuarvGlyph::checkCircle).pixmap(22, kAllMarked, devicePixelRatioF()));
    } else if (marked > 0) {
        m_markState = u"some"_s;
        m_mark->setPixmap(QuarvIcon(QuarvGlyph::partialCheck).pixmap(22, colors.primary, devicePixelRatioF()));
    } else {
        m_markState = u"none"_s;
        m_mark->clear();
    }
}

// ---- Form ----

PerfilEditorForm::PerfilEditorForm(std::shared_ptr<PerfilEditorSession> session, QWidget *parent)
    : QWidget(parent), m_session(std::move(session)) {
    const AppColors &colors = AppColors::current();
    // The constructor argument has been moved from, so the session is reached through the member.
    // It is dereferenced at once and must not be null.
    const PerfilEditorSession &s = *m_session;
    const bool readOnly = s.readOnly;

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    layout->addWidget(plainTextLabel(u"Identificação"_s, 16, colors.onSurface, this, true));
    layout->addSpacing(4);
    layout->addWidget(plainTextLabel(readOnly ? u"Perfil exclusivo do app Quarvex Coletas (motorista). Sem acesso às "
                                                u"telas do ERP e sem edição de permissões."_s
                                              : u"Nome e descrição aparecem na lista de usuários. Não confundir com as "
                                                u"permissões abaixo."_s,
                                     13, colors.onSurfaceVariant, this));
    layout->addSpacing(12);

    if (s.isSistema()) {
        // For a system profile that can be edited, the chip reads s.perfil, so isSistema() has to
        // imply that a profile is set. The read-only text does not need it.
        const QString chipText = readOnly ? u"Coletas — sistema imutável"_s
                                          : u"Perfil de sistema ("_s + s.perfil->codigo + u')';
        layout->addWidget(systemChip(chipText, this), 0, Qt::AlignLeft);
        layout->addSpacing(12);
    }

    // The code can be entered only while creating a profile; an existing one gets no field for it.
    if (s.isNew()) {
        m_codigo = new FormTextField({.label = u"Código do perfil"_s,
                                      .helper = u"Só letras/números. Usado tecnicamente; não aparece para o operador."_s,
                                      .hint = u"ex.: vendedor"_s,
                                      .icon = QuarvIcon(QuarvGlyph::tag)},
                                     this);
        m_codigo->setObjectName(u"perfilCodigoField"_s);
        // The field is filled before the signal is connected, so showing the stored value does not
        // count as an edit. The name and description fields follow the same order.
        m_codigo->setText(s.codigo);
        connect(m_codigo, &FormTextField::textChanged, this, [this](const QString &text) { m_session->codigo = text; });
        layout->addWidget(m_codigo);
        layout->addSpacing(12);
    }

    QString nameHelper = u"Como este perfil será chamado na tela de usuários."_s;
    // Read-only is tested first, because a profile that is both read-only and a system one must
    // not be told that its name can be adjusted.
    if (readOnly) {
        nameHelper = u"Perfil fixo do sistema — não editável."_s;
    } else if (s.isSistema()) {
        nameHelper = u"Perfil padrão do sistema — você pode ajustar o nome se quiser."_s;
    }
    m_nome = new FormTextField({.label = u"Nome do perfil"_s,
                                .helper = nameHelper,
                                .hint = u"Ex.: Balanceiro, Caixa, Vendedor"_s},
                               this);
    m_nome->setObjectName(u"perfilNomeField"_s);
    m_nome->setText(s.nome);
    m_nome->setEnabled(!readOnly);
    // Writes the text to the session exactly as typed, on each change. No refresh() is needed,
    // since the cards depend only on the permission set.
    connect(m_nome, &FormTextField::textChanged, this, [this](const QString &text) { m_session->nome = text; });
    layout->addWidget(m_nome);
    layout->addSpacing(12);

    m_descricao = new FormTextField({.label = u"Descrição (opcional)"_s,
                                     .helper = readOnly ? u"Descrição fixa do sistema."_s
                                                        : u"Ajuda a equipe a escolher o perfil certo ao criar usuário."_s,
                                     .hint = u"Resumo do que este perfil pode fazer"_s,
                                     .minLines = 2,
                                     .maxLines = 3},
                                    this);
    m_descricao->setObjectName(u"perfilDescricaoField"_s);
    m_descricao->setText(s.descricao);
    m_descricao->setEnabled(!readOnly);
    connect(m_descricao, &FormTextField::textChanged, this,
            [this](const QString &text) { m_session->descricao = text; });
    layout->addWidget(m_descricao);
    layout->addSpacing(20);

    layout->addWidget(plainTextLabel(u"Permissões por tela"_s, 16, colors.onSurface, this, true));
    layout->addSpacing(4);
    layout->addWidget(plainTextLabel(readOnly ? u"Permissões fixas do motorista — não podem ser alteradas."_s
                                              : u"Expanda cada tela e marque o que o usuário poderá fazer. Na Loja, "
                                                u"marque o menu e ao menos uma ação."_s,
                                     13, colors.onSurfaceVariant, this));
    layout->addSpacing(10);

    // Cards appear in catalogue order, and each one receives its own copy of the group.
    for (const PermissionScreenGroup &group : PermissionCatalog::screenGroups()) {
        auto *card = new PermissionGroupCard(group, readOnly, this);
        // The session is changed first and the cards are redrawn from it afterwards. All cards are
        // refreshed, not just the sender, so whatever the session makes of the change is what the
        // user sees, even if it differs from the click.
        connect(card, &PermissionGroupCard::toggled, this, [this](const QString &code, bool on) {
            m_session->toggle(code, on);
            refresh();
        });
        // Passes the whole group, so the session decides on all its codes in one step and a single
        // refresh follows, rather than one per checkbox.
        connect(card, &PermissionGroupCard::groupToggled, this, [this, card](bool on) {
            m_session->toggleGroup(card->group(), on);
            refresh();
        });
        layout->addWidget(card);
        layout->addSpacing(8);
        m_cards.append(card);
    }
    layout->addStretch(1);
    // The first fill: until this call the cards have an empty counter and no ticks. It has to come
    // after the loop, because it walks m_cards.
    refresh();
}

// Returns nullptr for an id that is not in the catalogue.
PermissionGroupCard *PerfilEditorForm::groupCard(const QString &groupId) const {
    for (PermissionGroupCard *card : m_cards) {
        if (card->group().id == groupId) {
            return card;
        }
    }
    return nullptr;
}

// Runs in one direction only, from the session to the cards. Code that changes the permission set
// outside the card signals has to call it, or the ticks stay out of date. It can be repeated
// freely, since showMarked() emits nothing back.
void PerfilEditorForm::refresh() {
    for (PermissionGroupCard *card : std::as_const(m_cards)) {
        card->showMarked(m_session->permissoes);
    }
}

}  // namespace qv
