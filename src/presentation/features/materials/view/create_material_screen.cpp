/*
 * Builds the material form, fills it from an existing item when editing, and runs its slow work
 * (next code, pictures, pickers, saving) as coroutines started from buttons or a zero timer.
 * Choices that are not text fields live in members, and the render methods copy them to the
 * widgets, so a change to such a member must be followed by its render call. The m_generating and
 * m_saving flags stop a second run of the same work and drive renderBusy. Awaited work goes
 * through guarded, whose empty answer ends the coroutine before it touches the form. The dialog
 * closes with true only after a successful save.
 */
#include "presentation/features/materials/view/create_material_screen.h"

#include "core/async/guarded.h"
#include "core/async/spawn.h"
#include "infrastructure/sales/sales_local_data_source.h"
#include "infrastructure/sales/sales_local_data_source_materials.h"
#include "presentation/features/materials/state/material_form_rules.h"
#include "presentation/features/materials/widgets/material_category_picker_dialog.h"
#include "presentation/features/materials/widgets/material_unit_picker_dialog.h"
#include "presentation/widgets/dialog/quarv_dialog_route.h"
#include "presentation/widgets/dialog/quarv_feedback.h"
#include "presentation/widgets/form_text_field.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QHBoxLayout>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPixmap>
#include <QPushButton>
#include <QScrollArea>
#include <QTimer>
#include <QVBoxLayout>

namespace qv {

namespace {

using FormTexts = MaterialFormTexts;

// Shared by the preview label's minimum height and the crop, so a cropped picture fits the label
// without raising its height.
constexpr int kPictureHeight = 130;

// A framed box that runs an action when pressed (the category and unit fields).
class PressableBox : public QFrame {
public:
    PressableBox(std::function<void()> action, QWidget *parent) : QFrame(parent), m_action(std::move(action)) {
        setFrameShape(QFrame::StyledPanel);
        setCursor(Qt::PointingHandCursor);
    }

protected:
    void mouseReleaseEvent(QMouseEvent *event) override {
        // Acts on release, not on press, and only while the pointer is still inside, so dragging
        // off the box cancels the click as on a normal button.
        if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()) && isEnabled() &&
            m_action) {
            m_action();
        }
        QFrame::mouseReleaseEvent(event);
    }

private:
    std::function<void()> m_action;
};

QLabel *groupTitle(const QString &text, QWidget *parent) {
    auto *label = new QLabel(text, parent);
    QFont font = label->font();
    font.setBold(true);
    label->setFont(font);
    return label;
}

// A picked or stored picture cropped to fill the preview's width at 130 px high.
QPixmap previewPixmap(const QImage &image, int width) {
    if (image.isNull()) {
        return {};
    }
    // A width of at least 1 keeps the target size valid for scaling.
    const QSize box(std::max(1, width), kPictureHeight);
    // Expanding makes the scaled image cover the box, and the overhang is then cut equally from
    // both sides. A 400x300 picture at width 300 scales to 300x225, and the crop starts at (225 -
    // 130) / 2 = 47 from the top.
    const QImage scaled = image.scaled(box, Qt::KeepAspectRatioByExpanding, Qt::SmoothTransformation);
    const QRect crop((scaled.width() - box.width()) / 2, (scaled.height() - box.height()) / 2, box.width(),
                     box.height());
    return QPixmap::fromImage(scaled.copy(crop));
}

}  // namespace

// Editing needs an item as well as the flag; without one the form acts as a new material. The
// initialiser of m_editing reads m_material, so m_material must stay declared before it in the
// class. A new form starts with the catalogue's default unit but with no category.
CreateMaterialScreen::CreateMaterialScreen(QStringList statuses, std::optional<MaterialItem> material, bool editing,
                                           QWidget *parent)
    : QuarvDialogFrame(nullptr, parent),
      m_statuses(std::move(statuses)),
      m_material(std::move(material)),
      m_editing(editing && m_material.has_value()),
      m_unit(MaterialUnitSelection{MaterialUnitCatalog::kDefaultGroupName, MaterialUnitCatalog::newMaterialDefault()}) {
    setObjectName(QStringLiteral("createMaterialScreen"));
    auto *body = new QWidget;
    auto *column = new QVBoxLayout(body);
    column->setContentsMargins(20, 16, 20, 16);
    column->setSpacing(12);
    // The header goes outside the scroll area and stays in view, while the save and cancel buttons
    // scroll with the fields.
    buildHeader(column);

    auto *scroll = new QScrollArea(body);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    auto *fields = new QWidget;
    auto *fieldsLayout = new QVBoxLayout(fields);
    fieldsLayout->setContentsMargins(0, 0, 0, 0);
    // Starts stacked; adaptToScreen turns the same layout into columns on wide windows, so the
    // groups are never rebuilt.
    m_groups = new QBoxLayout(QBoxLayout::TopToBottom);
    m_groups->setSpacing(16);
    m_groups->addWidget(buildIdentityGroup(), 1, Qt::AlignTop);
    m_groups->addWidget(buildUnitGroup(), 1, Qt::AlignTop);
    m_groups->addWidget(buildValuesGroup(), 1, Qt::AlignTop);
    fieldsLayout->addLayout(m_groups);
    buildButtons(fieldsLayout);
    fieldsLayout->addStretch(1);
    scroll->setWidget(fields);
    column->addWidget(scroll, 1);
    setChild(body);

    // Selects the first status as the fallback. It must come before fillFromItem, which replaces
    // the selection only when the item's status is in the list.
    m_status->setOptions(m_statuses, m_statuses.isEmpty() ? QString() : m_statuses.first());
    if (m_editing) {
        fillFromItem(*m_material);
    }
    // The render calls need the widgets from every build method and the values from fillFromItem,
    // so they come last.
    renderCategory();
    renderUnit();
    renderPicture();
    renderBusy();
    resize(960, 720);
    if (!m_editing) {
        // After the first frame, as the form shows.
        QTimer::singleShot(0, this, [this] { spawn(computeNextCode()); });
    } else if (!m_pictureAddress.isEmpty()) {
        QTimer::singleShot(0, this, [this] { spawn(loadStoredPicture()); });
    }
}

void CreateMaterialScreen::buildHeader(QBoxLayout *column) {
    auto *row = new QHBoxLayout;
    auto *title = new QLabel(m_editing ? FormTexts::titleEdit : FormTexts::titleNew);
    QFont font = title->font();
    font.setBold(true);
    font.setPointSizeF(font.pointSizeF() + 3);
    title->setFont(font);
    row->addWidget(title, 1);
    m_close = new QPushButton(FormTexts::close);
    m_close->setObjectName(QStringLiteral("createMaterialClose"));
    m_close->setFlat(true);
    // Reports false, which the opener reads as nothing saved.
    connect(m_close, &QPushButton::clicked, this, [this] { closeQuarvDialog(this, QVariant(false)); });
    row->addWidget(m_close);
    column->addLayout(row);
}

QWidget *CreateMaterialScreen::buildIdentityGroup() {
    auto *group = new QWidget;
    auto *layout = new QVBoxLayout(group);
    layout->setContentsMargins(0, 0, 0, 0);
    m_name = new FormTextField({.label = FormTexts::name});
    m_name->setObjectName(QStringLiteral("materialFormName"));
    layout->addWidget(m_name);

    m_codeRow = new QBoxLayout(QBoxLayout::LeftToRight);
    m_code = new FormTextField({.label = FormTexts::code});
    m_code->setObjectName(QStringLiteral("materialFormCode"));
    m_codeRow->addWidget(m_code, 1);
    m_generate = new QPushButton(FormTexts::generateCode);
    m_generate->setObjectName(QStringLiteral("materialFormGenerateCode"));
    connect(m_generate, &QPushButton::clicked, this, [this] { spawn(computeNextCode()); });
    m_codeRow->addWidget(m_generate, 0, Qt::AlignBottom);
    layout->addLayout(m_codeRow);
    m_autoCodeBox = new QCheckBox(FormTexts::autoCode);
    m_autoCodeBox->setObjectName(QStringLiteral("materialFormAutoCode"));
    // Checked before the signal is connected. The other way round, toggled would run setAutoCode
    // here, and renderBusy would use buttons that are not built yet.
    m_autoCodeBox->setChecked(true);
    connect(m_autoCodeBox, &QCheckBox::toggled, this, [this](bool on) { setAutoCode(on); });
    layout->addWidget(m_autoCodeBox);

    layout->addWidget(groupTitle(FormTexts::category, group));
    auto *box = new PressableBox([this] { spawn(chooseCategory()); }, group);
    box->setObjectName(QStringLiteral("materialFormCategoryBox"));
    auto *boxLayout = new QVBoxLayout(box);
    m_categoryShown = new QLabel(box);
    m_categoryShown->setObjectName(QStringLiteral("materialFormCategory"));
    m_categoryShown->setWordWrap(true);
    boxLayout->addWidget(m_categoryShown);
    layout->addWidget(box);
    auto *chooseButton = new QPushButton(FormTexts::chooseCategory);
    chooseButton->setFlat(true);
    connect(chooseButton, &QPushButton::clicked, this, [this] { spawn(chooseCategory()); });
    layout->addWidget(chooseButton, 0, Qt::AlignLeft);
    return group;
}

QWidget *CreateMaterialScreen::buildUnitGroup() {
    auto *group = new QWidget;
    auto *layout = new QVBoxLayout(group);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(groupTitle(FormTexts::unit, group));
    auto *box = new PressableBox([this] { spawn(chooseUnit()); }, group);
    box->setObjectName(QStringLiteral("materialFormUnitBox"));
    auto *boxLayout = new QVBoxLayout(box);
    m_unitShown = new QLabel(box);
    m_unitShown->setObjectName(QStringLiteral("materialFormUnit"));
    m_unitShown->setWordWrap(true);
    boxLayout->addWidget(m_unitShown);
    layout->addWidget(box);
    auto *chooseButton = new QPushButton(FormTexts::chooseUnit);
    chooseButton->setFlat(true);
    connect(chooseButton, &QPushButton::clicked, this, [this] { spawn(chooseUnit()); });
    layout->addWidget(chooseButton, 0, Qt::AlignLeft);
    m_status = new FormDropdownField(FormTexts::status);
    m_status->setObjectName(QStringLiteral("materialFormStatus"));
    layout->addWidget(m_status);
    return group;
}

QWidget *CreateMaterialScreen::buildValuesGroup() {
    auto *group = new QWidget;
    auto *layout = new QVBoxLayout(group);
    layout->setContentsMargins(0, 0, 0, 0);
    m_purchase = new FormTextField(
        {.label = FormTexts::purchasePrice, .prefix = FormTexts::currencyPrefix, .inputHints = Qt::ImhFormattedNumbersOnly});
    m_purchase->setObjectName(QStringLiteral("materialFormPurchase"));
    layout->addWidget(m_purchase);
    m_sale = new FormTextField(
        {.label = FormTexts::salePrice, .prefix = FormTexts::currencyPrefix, .inputHints = Qt::ImhFormattedNumbersOnly});
    m_sale->setObjectName(QStringLiteral("materialFormSale"));
    layout->addWidget(m_sale);
    m_quantity = new FormTextField({.label = FormTexts::quantity, .inputHints = Qt::ImhFormattedNumbersOnly});
    m_quantity->setObjectName(QStringLiteral("materialFormQuantity"));
    // Stock is typed only for a new material; when editing, save takes the quantity from the
    // stored item instead of this field.
    m_quantity->setVisible(!m_editing);
    layout->addWidget(m_quantity);

    auto *frame = new QFrame(group);
    frame->setObjectName(QStringLiteral("materialFormPicture"));
    frame->setFrameShape(QFrame::StyledPanel);
    auto *pictureLayout = new QVBoxLayout(frame);
    auto *titleRow = new QHBoxLayout;
    titleRow->addWidget(groupTitle(FormTexts::picture, frame), 1);
    m_pick = new QPushButton(FormTexts::pictureSelect, frame);
    m_pick->setObjectName(QStringLiteral("materialFormPick"));
    m_pick->setFlat(true);
    connect(m_pick, &QPushButton::clicked, this, [this] { spawn(pickImage()); });
    titleRow->addWidget(m_pick);
    m_undoPick = new QPushButton(FormTexts::pictureUndo, frame);
    m_undoPick->setFlat(true);
    connect(m_undoPick, &QPushButton::clicked, this, [this] {
        // Dropping the pick brings back the stored picture, whose bytes are still held, so nothing
        // is fetched again.
        m_picked.reset();
        renderPicture();
    });
    titleRow->addWidget(m_undoPick);
    pictureLayout->addLayout(titleRow);
    m_picture = new QLabel(frame);
    m_picture->setObjectName(QStringLiteral("materialFormPicturePreview"));
    m_picture->setAlignment(Qt::AlignCenter);
    m_picture->setMinimumHeight(kPictureHeight);
    m_picture->setWordWrap(true);
    pictureLayout->addWidget(m_picture);
    layout->addWidget(frame);
    return group;
}

void CreateMaterialScreen::buildButtons(QBoxLayout *column) {
    m_buttonRow = new QBoxLayout(QBoxLayout::LeftToRight);
    m_buttonRow->addStretch(1);
    m_cancel = new QPushButton(FormTexts::cancel);
    m_cancel->setObjectName(QStringLiteral("materialFormCancel"));
    connect(m_cancel, &QPushButton::clicked, this, [this] { closeQuarvDialog(this, QVariant(false)); });
    m_save = new QPushButton(FormTexts::save);
    m_save->setObjectName(QStringLiteral("materialFormSave"));
    m_save->setDefault(false);
    // An auto-default button in a dialog can be triggered by Enter, which would send the form
    // while someone is still typing in a field.
    m_save->setAutoDefault(false);
    connect(m_save, &QPushButton::clicked, this, [this] { spawn(save()); });
    m_buttonRow->addWidget(m_cancel);
    m_buttonRow->addWidget(m_save);
    column->addLayout(m_buttonRow);
}

// Copies the item into fields and members without rendering the category, unit or picture; the
// constructor does that afterwards.
void CreateMaterialScreen::fillFromItem(const MaterialItem &item) {
    m_name->setText(item.name);
    m_code->setText(item.code);
    m_purchase->setText(materialFormNumberText(item.price));
    m_sale->setText(materialFormNumberText(item.salePrice));
    m_quantity->setText(materialFormNumberText(item.quantity));
    // There are three cases. A recognised unit becomes the selection; an unknown but non-blank one
    // is kept as text and removes the default, so that saving does not silently change it; a blank
    // one leaves the default unit in place.
    if (const std::optional<MaterialUnitSelection> unit = MaterialUnitCatalog::resolveFromStored(item.unit)) {
        m_unit = unit;
        m_unitText.reset();
    } else if (!item.unit.trimmed().isEmpty()) {
        m_unit.reset();
        m_unitText = item.unit;
    }
    const QString status = normalizeMaterialFormStatus(item.status);
    // A status outside the offered list is not added, so the first option stays selected.
    if (m_statuses.contains(status)) {
        m_status->setOptions(m_statuses, status);
    }
    // Works like the unit, but with no default to clear: a blank category leaves both members
    // empty, and save then asks for one.
    if (const std::optional<MaterialCategorySelection> category =
            MaterialCategoryCatalog::resolveFromStored(item.category)) {
        m_category = category;
    } else if (!item.category.trimmed().isEmpty()) {
        m_categoryText = item.category;
    }
    // Only the address is taken here; the constructor sees that it is not empty and schedules the
    // download.
    m_pictureAddress = item.previewImageUrl();
}

void CreateMaterialScreen::renderCategory() {
    QString text;
    // A catalogue choice comes before the stored text, the same order save uses, so the label
    // shows the value that would be sent.
    if (m_category) {
        text = MaterialCategoryCatalog::formatStored(m_category->groupName, m_category->subcategoryName);
    } else if (m_categoryText) {
        text = *m_categoryText;
    }
    QPalette palette = m_categoryShown->palette();
    // The colours come from the form's palette, not the label's. The label's own text colour may
    // still be the placeholder grey from an earlier call, and reading it back would keep a real
    // value grey.
    palette.setColor(QPalette::WindowText, text.isEmpty() ? this->palette().color(QPalette::PlaceholderText)
                                                          : this->palette().color(QPalette::WindowText));
    m_categoryShown->setPalette(palette);
    m_categoryShown->setText(text.isEmpty() ? FormTexts::categoryHint : text);
}

void CreateMaterialScreen::renderUnit() {
    QString text;
    // Follows the same order as the category: the selection first, then unrecognised stored text,
    // then the hint.
    if (m_unit) {
        text = m_unit->displayLabel();
    } else if (m_unitText) {
        text = *m_unitText;
    }
    QPalette palette = m_unitShown->palette();
    palette.setColor(QPalette::WindowText, text.isEmpty() ? this->palette().color(QPalette::PlaceholderText)
                                                          : this->palette().color(QPalette::WindowText));
    m_unitShown->setPalette(palette);
    m_unitShown->setText(text.isEmpty() ? FormTexts::unitHint : text);
}

void CreateMaterialScreen::renderPicture() {
    m_pick->setText(m_picked ? FormTexts::pictureChange : FormTexts::pictureSelect);
    m_undoPick->setVisible(m_picked.has_value());
    // The label may still be narrow before it is laid out, so the preview is cropped for at least
    // 120 px.
    const int width = std::max(120, m_picture->width());
    if (m_picked) {
        const QPixmap pixmap = previewPixmap(QImage::fromData(m_picked->bytes), width);
        // Bytes that cannot be decoded give a null pixmap. The message then replaces the preview,
        // and the stored picture is not shown in its place.
        if (pixmap.isNull()) {
            m_picture->setPixmap({});
            m_picture->setText(FormTexts::pictureBroken);
        } else {
            m_picture->setPixmap(pixmap);
        }
        return;
    }
    // Reached only without a new pick. While the download is still running, the bytes are empty
    // and the failure flag is false, so the code falls through to the "none" text below.
    if (!m_pictureAddress.isEmpty()) {
        const QPixmap pixmap = previewPixmap(QImage::fromData(m_storedPicture), width);
        if (!pixmap.isNull()) {
            m_picture->setPixmap(pixmap);
            return;
        }
        if (m_storedPictureFailed) {
            m_picture->setPixmap({});
            m_picture->setText(FormTexts::pictureStoredBroken);
            return;
        }
    }
    m_picture->setPixmap({});
    m_picture->setText(FormTexts::pictureNone);
}

// Derives every enabled state from the flags in one place, so it must run after any change to
// m_saving, m_generating or m_autoCode. During a save only close, cancel and save are locked; the
// other fields do not depend on m_saving.
void CreateMaterialScreen::renderBusy() {
    const bool isNew = !m_editing;
    m_close->setEnabled(!m_saving);
    m_cancel->setEnabled(!m_saving);
    m_save->setEnabled(!m_saving);
    // The code can be typed only for a new material with automatic codes off. An edited material
    // keeps its code, and its generate button and checkbox are disabled too.
    m_code->setEnabled(isNew && !m_autoCode);
    if (QLineEdit *line = m_code->lineEdit()) {
        line->setReadOnly(!(isNew && !m_autoCode));
    }
    m_generate->setEnabled(isNew && m_autoCode && !m_generating);
    m_autoCodeBox->setEnabled(isNew);
}

void CreateMaterialScreen::setAutoCode(bool on) {
    m_autoCode = on;
    renderBusy();
    // Switching automatic codes back on fetches a code only when the field is blank, so a typed
    // code stays until the generate button is pressed.
    if (on && m_code->text().trimmed().isEmpty()) {
        spawn(computeNextCode());
    }
}

// Sizes the sheet and switches the layouts between phone, middle and wide forms. A window 1000
// wide and 800 high without a keyboard gives 1000x752 in columns; with a keyboard of 300 the
// height becomes 500 * 0.94 = 470. The height never goes below 320, nor the width above 1200.
void CreateMaterialScreen::adaptToScreen(const QuarvScreenMetrics &metrics) {
    const QSize window = metrics.size;
    const int width = std::min(window.width(), 1200);
    setFixedSize(width, std::max(320, qRound((window.height() - metrics.keyboardHeight) * 0.94)));
    m_compact = width < kCompactBelow;
    m_columns = width > kColumnsAbove;
    m_groups->setDirection(m_columns ? QBoxLayout::LeftToRight : QBoxLayout::TopToBottom);
    m_codeRow->setDirection(m_compact ? QBoxLayout::TopToBottom : QBoxLayout::LeftToRight);
    // Save was added last, so bottom to top puts it above cancel on narrow windows.
    m_buttonRow->setDirection(m_compact ? QBoxLayout::BottomToTop : QBoxLayout::LeftToRight);
    // The crop depends on the label's width, so the preview is made again.
    renderPicture();
}

// Fills the code field with the code that follows those in the catalogue. It does nothing when
// editing, when automatic codes are off or when a lookup is already running, so callers need not
// check first.
QCoro::Task<> CreateMaterialScreen::computeNextCode() {
    if (m_editing || !m_autoCode || m_generating) {
        co_return;
    }
    // Set before the first await, so a second click during the lookup returns at the check above.
    m_generating = true;
    renderBusy();
    SalesLocalDataSource source;
    SalesLocalDataSource::FetchMaterialsOptions options;
    options.whole = true;
    auto reading = source.fetchMaterialCatalogue(options);
    auto guardedReading = guarded(this, std::move(reading));
    std::optional<SalesLocalDataSource::MaterialCatalogue> catalogue;
    bool failed = false;
    try {
        catalogue = co_await std::move(guardedReading);
        // An empty answer from guarded leaves at once, without resetting the flag or showing a
        // message.
        if (!catalogue) {
            co_return;
        }
    } catch (...) {
        failed = true;
    }
    // Both a normal answer and an exception arrive here, so the generate button becomes usable
    // again after a failure.
    m_generating = false;
    renderBusy();
    // Without an answer a code is not guessed: "01" may well be in use.
    if (failed || !catalogue->answered) {
        QuarvFeedback::showErrorSnack(this, FormTexts::codeFailed);
        co_return;
    }
    m_code->setText(nextMaterialCode(catalogue->materials));
}

// Checks the fields in order and stops at the first problem with its message, so nothing is sent
// until all of them pass. After a refusal or an error the form stays open with its values.
QCoro::Task<> CreateMaterialScreen::save() {
    if (m_saving) {
        co_return;
    }
    if (m_name->text().trimmed().isEmpty()) {
        QuarvFeedback::showErrorSnack(this, FormTexts::nameMissing);
        co_return;
    }
    // Either form of the category is enough, so an item whose stored category is not in the
    // catalogue can be saved unchanged.
    if (!m_category && !m_categoryText) {
        QuarvFeedback::showErrorSnack(this, FormTexts::categoryMissing);
        co_return;
    }
    if (!m_unit && !m_unitText) {
        QuarvFeedback::showErrorSnack(this, FormTexts::unitMissing);
        co_return;
    }
    // An empty optional means the text could not be read as a number, which is different from a
    // price of 0: zero passes this check.
    const std::optional<double> purchase = readMaterialFormNumber(m_purchase->text());
    if (!purchase) {
        QuarvFeedback::showErrorSnack(this, FormTexts::purchaseInvalid);
        co_return;
    }
    const std::optional<double> sale = readMaterialFormNumber(m_sale->text());
    if (!sale) {
        QuarvFeedback::showErrorSnack(this, FormTexts::saleInvalid);
        co_return;
    }
    // The quantity field is hidden when editing, so the stored quantity is sent back and no hidden
    // text can block the save.
    std::optional<double> quantity = m_editing ? std::optional<double>(m_material->quantity)
                                               : readMaterialFormNumber(m_quantity->text());
    if (!quantity) {
        QuarvFeedback::showErrorSnack(this, FormTexts::quantityInvalid);
        co_return;
    }

    SalesLocalDataSource::NewMaterial material;
    // The checks above guarantee that one of the two holds a value, so the text can be
    // dereferenced when there is no selection.
    material.category = m_category ? MaterialCategoryCatalog::valueForSave(m_category) : m_categoryText->trimmed();
    material.code = m_code->text().trimmed();
    material.name = m_name->text().trimmed();
    material.unit = MaterialUnitCatalog::codeForSave(m_unit ? m_unit->unit.code : *m_unitText);
    material.purchasePrice = *purchase;
    material.salePrice = *sale;
    material.status = m_status->current();
    material.quantity = *quantity;
    // Without a new pick the image fields stay untouched; the stored picture is not sent again.
    if (m_picked) {
        material.imageBytes = m_picked->bytes;
        material.imageFilename = m_picked->fileName;
        material.imageMimeType = m_picked->mimeType;
    }

    // Nothing is awaited between the check at the top and this line, so two quick clicks cannot
    // both get through to the request.
    m_saving = true;
    renderBusy();
    SalesLocalDataSource source;
    auto sending = source.createMaterial(std::move(material));
    auto guardedSending = guarded(this, std::move(sending));
    std::optional<bool> saved;
    bool failed = false;
    try {
        saved = co_await std::move(guardedSending);
        // Ends here without unlocking the buttons or reporting a result.
        if (!saved) {
            co_return;
        }
    } catch (...) {
        failed = true;
    }
    m_saving = false;
    renderBusy();
    // After an exception saved is empty, so failed must be tested before *saved is read. A plain
    // false means the request completed but the material was not accepted.
    if (failed) {
        QuarvFeedback::showErrorSnack(this, FormTexts::saveFailed);
    } else if (!*saved) {
        QuarvFeedback::showErrorSnack(this, FormTexts::saveRefused);
    } else {
        closeQuarvDialog(this, QVariant(true));
    }
}

QCoro::Task<> CreateMaterialScreen::chooseCategory() {
    auto picking = showMaterialCategoryPickerDialog(this, m_category);
    auto guardedPicking = guarded(this, std::move(picking));
    // The outer optional comes from guarded, the inner one from the picker. If either is empty,
    // the earlier category stays as it was.
    const std::optional<std::optional<MaterialCategorySelection>> chosen = co_await std::move(guardedPicking);
    if (!chosen || !*chosen) {
        co_return;
    }
    m_category = **chosen;
    // A choice from the catalogue replaces text taken from the item, so at most one of the two
    // members is set.
    m_categoryText.reset();
    renderCategory();
}

QCoro::Task<> CreateMaterialScreen::chooseUnit() {
    auto picking = showMaterialUnitPickerDialog(this, m_unit);
    auto guardedPicking = guarded(this, std::move(picking));
    // The same nested answer as for the category; without a choice the current unit or stored text
    // remains.
    const std::optional<std::optional<MaterialUnitSelection>> chosen = co_await std::move(guardedPicking);
    if (!chosen || !*chosen) {
        co_return;
    }
    m_unit = **chosen;
    m_unitText.reset();
    renderUnit();
}

QCoro::Task<> CreateMaterialScreen::pickImage() {
    auto picking = pickMaterialImageFromDevice(this);
    auto guardedPicking = guarded(this, std::move(picking));
    // Declared outside the try so that the result outlives it. The outer level is guarded's, the
    // inner one tells whether a picture was chosen.
    std::optional<std::optional<PickedMaterialImage>> picked;
    QString failure;
    try {
        picked = co_await std::move(guardedPicking);
        if (!picked) {
            co_return;
        }
    } catch (const MaterialImagePickException &error) {
        // The picker's own exception brings a message fit to show; any other exception gets the
        // general text below.
        failure = error.message();
    } catch (...) {
        failure = FormTexts::pickFailed;
    }
    if (!failure.isEmpty()) {
        QuarvFeedback::showErrorSnack(this, failure);
        co_return;
    }
    // Closing the picker without a choice keeps an earlier pick. Nothing is uploaded here; the
    // bytes wait in m_picked until save.
    if (*picked) {
        m_picked = **picked;
        renderPicture();
    }
}

// Started only when editing an item that has a picture address. It updates the stored picture and
// never m_picked, so a picture chosen during the download stays on show.
QCoro::Task<> CreateMaterialScreen::loadStoredPicture() {
    SalesLocalDataSource source;
    auto fetching = source.fetchAuthenticatedImageBytes(m_pictureAddress);
    auto guardedFetching = guarded(this, std::move(fetching));
    const std::optional<std::optional<QByteArray>> bytes = co_await std::move(guardedFetching);
    if (!bytes) {
        co_return;
    }
    // A download without bytes becomes an empty array, which does not decode either, so both cases
    // set the failure flag and show the same message.
    m_storedPicture = bytes->value_or(QByteArray());
    m_storedPictureFailed = QImage::fromData(m_storedPicture).isNull();
    renderPicture();
}

QCoro::Task<bool> showMaterialFormBottomSheet(QWidget *context, bool editing, std::optional<MaterialItem> material,
                                              QStringList statuses) {
    // Created without a parent, then handed to the dialog route together with the caller's widget.
    auto *form = new CreateMaterialScreen(std::move(statuses), std::move(material), editing);
    QuarvRouteOptions options;
    options.barrierDismissible = false;
    options.insets = QMargins(0, 0, 0, 0);
    // Started but not yet awaited: the route around the form has to exist before the filter can be
    // set on it, and awaiting first would set the filter only after the form had closed.
    auto showing = showQuarvDialogRoute(context, form, options);
    // Only the form's own buttons close it.
    if (QuarvDialogRoute *route = QuarvDialogRoute::enclosing(form)) {
        route->setLeaveRequestFilter(route, [] { return false; });
    }
    const std::optional<QVariant> result = co_await std::move(showing);
    // A missing result counts as false, so the caller sees true only when save closed the form.
    co_return result && result->toBool();
}

}  // namespace qv
