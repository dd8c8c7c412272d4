/*
 * Builds the form dialog that collects one template value, and the tile block that announces which
 * template was picked. The two halves do not call each other: a tile click only emits
 * templateChosen with its kind, and a prompt built elsewhere is passed to the coroutine. Inside
 * the coroutine the save button and the Enter filter share one submit closure, so both run the
 * same validation before closing. The value travels as a QVariant through the dialog's close call
 * and comes back from the awaited task as an optional string.
 */
#include "presentation/features/settings/cupom/widgets/coupon_footer_template_dialog.h"

#include "core_ui/theme/app_colors.h"
#include "presentation/features/settings/cupom/state/coupon_settings_texts.h"
#include "presentation/features/settings/cupom/utils/coupon_footer_template_icons.h"
#include "presentation/widgets/dialog/quarv_dialog_buttons.h"
#include "presentation/widgets/dialog/quarv_dialog_route.h"
#include "presentation/widgets/dialog/quarv_form_dialog.h"
#include "presentation/widgets/dialog/show_form_dialog.h"
#include "presentation/widgets/flow_layout.h"
#include "presentation/widgets/form_text_field.h"
#include "presentation/widgets/paint/quarv_icon.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include <memory>

namespace qv {

using namespace Qt::StringLiterals;
using T = CouponSettingsTexts;

namespace {

// Side of the square tile in logical pixels. It must stay larger than the icons placed in it: the
// widest, 44 × 28, leaves 6 pixels at each side and 14 above and below.
constexpr int kFooterTileSize = 56;

// Enter in a one-line field confirms the dialog and goes no further (the
// dialog's default button would take it otherwise).
class FooterTemplateEnterFilter : public QObject {
public:
    // The parent owns the filter. Passing the watched line edit keeps the filter, and the closure
    // it stores, alive just as long as the field they act on.
    FooterTemplateEnterFilter(std::function<void()> confirm, QObject *parent)
        : QObject(parent), m_confirm(std::move(confirm)) {}

protected:
    bool eventFilter(QObject *watched, QEvent *event) override {
        if (event->type() == QEvent::KeyPress) {
            const int key = static_cast<QKeyEvent *>(event)->key();
            if (key == Qt::Key_Return || key == Qt::Key_Enter) {
                m_confirm();
                // Returning true ends the key press here. It is consumed even when the
                // confirmation fails validation and the dialog stays open.
                return true;
            }
        }
        return QObject::eventFilter(watched, event);
    }

private:
    std::function<void()> m_confirm;
};

// The tile shows only an icon, so the tooltip text doubles as its accessible name for screen
// readers.
QToolButton *footerTemplateTile(const QString &objectName, const QString &toolTip, const QIcon &icon, QSize iconSize,
                                QWidget *parent) {
    const AppColors &colors = AppColors::current();
    auto *tile = new QToolButton(parent);
    tile->setObjectName(objectName);
    tile->setToolTip(toolTip);
    tile->setAccessibleName(toolTip);
    tile->setFixedSize(kFooterTileSize, kFooterTileSize);
    tile->setIcon(icon);
    tile->setIconSize(iconSize);
    // An invalid QColor would still give a colour name, that of black, so the plain surface colour
    // stands in when the container colour is not set.
    const QColor fill = colors.surfaceContainerHighest.isValid() ? colors.surfaceContainerHighest : colors.surface;
    tile->setStyleSheet(u"QToolButton { background: %1; border: none; border-radius: 12px; }"
                        u"QToolButton:hover { background: %2; }"_s.arg(fill.name(QColor::HexArgb),
                                                                     colors.surfaceContainerHigh.name(QColor::HexArgb)));
    return tile;
}

}  // namespace

// The prompt is taken by value so that the coroutine frame keeps its own copy across the
// suspension; a reference could dangle once the caller's object is gone.
QCoro::Task<std::optional<QString>> promptFooterTemplateValue(QWidget *context, CouponFooterTemplatePrompt prompt) {
    auto *content = new QWidget;
    auto *layout = new QVBoxLayout(content);
    layout->setContentsMargins(0, 0, 0, 0);
    FormTextField::Config config;
    config.label = prompt.label;
    config.hint = prompt.hint;
    config.prefix = prompt.prefix;
    config.minLines = prompt.minLines;
    config.maxLines = prompt.maxLines;
    config.validator = prompt.validator;
    auto *field = new FormTextField(std::move(config), content);
    field->setObjectName(u"footerTemplateField"_s);
    layout->addWidget(field);

    // The buttons close the dialog through its content.
    const auto held = std::make_shared<QPointer<QWidget>>();
    // Both closures copy the shared pointer, not the widget pointer inside it, so they see the
    // content assigned to held further down. The QPointer turns null when the content is deleted,
    // so a late call never passes on a dangling address.
    const auto close = [held] { closeQuarvDialog(*held); };
    const auto submit = [held, field] {
        // Checked only when the user confirms.
        if (field->validate()) {
            // Reached only after validation passes; otherwise nothing closes and the user can
            // correct the text. Surrounding whitespace is dropped here, so "  shop " is returned
            // as "shop".
            closeQuarvDialog(*held, QVariant(field->text().trimmed()));
        }
    };
    QuarvFormCancelSaveOptions options;
    options.saveLabel = T::kUseMessage;
    options.saveIcon = QuarvIcon(QuarvGlyph::checkCircle);
    options.accent = AppColors::current().primary;
    *held = content;
    // A field without a line edit gets no filter, which leaves Enter free to start a new line in a
    // multi-line editor.
    if (QLineEdit *line = field->lineEdit()) {
        line->installEventFilter(new FooterTemplateEnterFilter(submit, line));
    }
    QWidget *editor = field->editor();
    // Focus waits for the next turn of the event loop, because at this point the content has not
    // yet been handed to the dialog. With the editor as context object, the call is dropped if the
    // editor is destroyed first.
    QTimer::singleShot(0, editor, [editor] { editor->setFocus(Qt::OtherFocusReason); });

    QuarvRouteOptions route;
    route.useRootNavigator = true;
    auto showing = showQuarvFormDialog(context,
                                       {.type = QuarvDialogType::info,
                                        .title = prompt.title,
                                        .content = content,
                                        .maxWidth = 520,
                                        .maxHeightFactor = 0.42,
                                        .onClose = close,
                                        .showClose = true},
                                       {.objectName = u"footerTemplateDialog"_s,
                                        .buttons = {quarvEndingCancel(), quarvEndingSave([submit](QWidget *) { submit(); }, options)},
                                        .route = route});
    // Execution pauses here until the dialog's task finishes. The close closure passes no value
    // while submit passes a string, hence the optional around the QVariant.
    const std::optional<QVariant> result = co_await std::move(showing);
    co_return quarvValueAs<QString>(result);
}

CouponFooterTemplateShortcuts::CouponFooterTemplateShortcuts(QWidget *parent) : QWidget(parent) {
    setObjectName(u"footerTemplateShortcuts"_s);
    const AppColors &colors = AppColors::current();
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(6);
    auto *heading = new QLabel(T::kTemplatesShortcutsHeading, this);
    QFont bold = heading->font();
    bold.setWeight(QFont::DemiBold);
    heading->setFont(bold);
    layout->addWidget(heading);
    auto *text = new QLabel(T::kTemplatesShortcutsText, this);
    text->setWordWrap(true);
    layout->addWidget(text);

    auto *tiles = new QWidget(this);
    auto *flow = new QuarvFlowLayout(10, tiles);
    // The ratio is read once, at construction, and both drawn pictures are made for it, so that
    // they suit the pixel density of the screen.
    const qreal dpr = devicePixelRatioF();
    QToolButton *plain = footerTemplateTile(u"footerTemplatePlain"_s, T::kPlainTooltip,
                                            QuarvIcon(QuarvGlyph::message).toQIcon(32, colors.primary), QSize(32, 32),
                                            tiles);
    QToolButton *instagram = footerTemplateTile(u"footerTemplateInstagram"_s, T::kInstagramTooltip,
                                                QIcon(instagramFooterTemplateImage(32, dpr)), QSize(32, 32), tiles);
    QToolButton *maps = footerTemplateTile(u"footerTemplateGoogleMaps"_s, T::kMapsTooltip,
                                           QIcon(googleMapsFooterTemplateImage(colors.primary, 44, 28, dpr)),
                                           QSize(44, 28), tiles);
    flow->addWidget(plain);
    flow->addWidget(instagram);
    flow->addWidget(maps);
    layout->addWidget(tiles);
    // Each lambda drops the button's checked flag and puts a fixed kind in its place. A new
    // template needs its own tile, a place in the flow layout and a connection like these.
    connect(plain, &QToolButton::clicked, this, [this] { Q_EMIT templateChosen(CouponFooterTemplateKind::plain); });
    connect(instagram, &QToolButton::clicked, this,
            [this] { Q_EMIT templateChosen(CouponFooterTemplateKind::instagram); });
    connect(maps, &QToolButton::clicked, this, [this] { Q_EMIT templateChosen(CouponFooterTemplateKind::googleMaps); });
}

}  // namespace qv
