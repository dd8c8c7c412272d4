/*
 * Builds the company header card of the receipt settings: which company lines are printed, their
 * style, the logo and a live preview. The values are held in m_fields, m_style, m_profile and
 * m_logo; a control changes one of them through its handler, then the controls and preview are
 * redrawn from those members and a signal tells the host. Ordinary edits only emit edited() and
 * wait for the host to save, while a logo change is stored at once and reported by styleStored().
 * The logo actions are coroutines that share a busy flag and stop touching the section when it is
 * destroyed during a wait. Every control must exist before the first refreshControls(), and
 * programmatic updates run under m_refreshing so that they do not count as edits.
 */
#include "presentation/features/settings/cupom/widgets/coupon_company_header_section.h"

#include "core/async/guarded.h"
#include "core/async/spawn.h"
#include "core/logging/logger.h"
#include "core/state/app_scope.h"
#include "core_ui/theme/app_colors.h"
#include "presentation/features/settings/cupom/state/coupon_settings_texts.h"
#include "presentation/features/settings/cupom/utils/coupon_logo_normalizer.h"
#include "presentation/features/settings/cupom/widgets/coupon_settings_rows.h"
#include "presentation/widgets/arquivo_plataforma.h"
#include "presentation/widgets/dialog/quarv_feedback.h"
#include "presentation/widgets/online_only_notice.h"
#include "presentation/widgets/paint/quarv_icon.h"
#include "presentation/widgets/paint/quarv_progress_ring.h"
#include "utils/preferences/company_preferences.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>
#include <QVBoxLayout>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <exception>

namespace qv {

using namespace Qt::StringLiterals;
using T = CouponSettingsTexts;

namespace {

constexpr std::chrono::seconds kHeaderNotice{4};
// Side of the square logo box in logical pixels; refreshPreview() multiplies it by the device
// pixel ratio, so a ratio of 2 gives a picture of up to 144 by 144 device pixels.
constexpr int kHeaderPreviewLogo = 72;

QString headerFieldLabel(CompanyHeaderField field) {
    switch (field) {
    case CompanyHeaderField::corporateName:
        return u"Nome empresarial"_s;
    case CompanyHeaderField::tradeName:
        return u"Nome fantasia"_s;
    case CompanyHeaderField::cnpj:
        return u"CNPJ"_s;
    case CompanyHeaderField::inscricaoEstadual:
        return u"Inscrição Estadual"_s;
    case CompanyHeaderField::inscricaoMunicipal:
        return u"Inscrição Municipal"_s;
    case CompanyHeaderField::regimeTributario:
        return u"Regime tributário"_s;
    case CompanyHeaderField::cnaePrincipal:
        return u"CNAE principal"_s;
    case CompanyHeaderField::streetNumber:
        return u"Endereço (rua e número)"_s;
    case CompanyHeaderField::district:
        return u"Bairro"_s;
    case CompanyHeaderField::cityState:
        return u"Cidade e estado"_s;
    case CompanyHeaderField::postalCode:
        return u"CEP"_s;
    case CompanyHeaderField::phone:
        return u"Telefone"_s;
    case CompanyHeaderField::email:
        return u"E-mail"_s;
    case CompanyHeaderField::mobile:
        return u"Celular"_s;
    case CompanyHeaderField::whatsapp:
        return u"WhatsApp"_s;
    }
    // Reached only for a value outside the listed fields; the check box would then have an empty
    // caption. A new field needs its own case above.
    return {};
}

QFont::Weight fontWeightOf(CompanyFontWeightOption weight) {
    switch (weight) {
    case CompanyFontWeightOption::regular:
        return QFont::Normal;
    case CompanyFontWeightOption::medium:
        return QFont::Medium;
    case CompanyFontWeightOption::bold:
        return QFont::Bold;
    }
    return QFont::Normal;
}

Qt::Alignment alignmentOf(CompanyHeaderAlignment alignment) {
    switch (alignment) {
    case CompanyHeaderAlignment::left:
        return Qt::AlignLeft;
    case CompanyHeaderAlignment::center:
        return Qt::AlignHCenter;
    case CompanyHeaderAlignment::right:
        return Qt::AlignRight;
    }
    return Qt::AlignHCenter;
}

// Stores the enum value as item data. weightChanged reads it back and refreshControls() finds the
// entry with findData, so neither depends on the order of the entries.
void fillWeights(QComboBox *box) {
    box->addItem(T::kWeightRegular, static_cast<int>(CompanyFontWeightOption::regular));
    box->addItem(T::kWeightMedium, static_cast<int>(CompanyFontWeightOption::medium));
    box->addItem(T::kWeightBold, static_cast<int>(CompanyFontWeightOption::bold));
}

QWidget *labelledCombo(const QString &label, QComboBox *combo, QWidget *parent) {
    auto *holder = new QWidget(parent);
    auto *layout = new QVBoxLayout(holder);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(2);
    layout->addWidget(new QLabel(label, holder));
    // The combo arrives without a parent; this hands its ownership to the holder.
    combo->setParent(holder);
    layout->addWidget(combo);
    return holder;
}

// A logo chosen and stored, or why not.
struct PickedCouponLogo {
    // False means the dialog was closed without a file, which pickLogo() treats as nothing to
    // report.
    bool chosen = false;
    // Text for the user when the file is turned down; when it is set, nothing was sent and saved
    // is still false.
    QString refusal;
    // The bytes handed to the service, kept so the preview can show them without another read.
    std::optional<QByteArray> normalised;
    // The answer of the save call; it has meaning only when chosen is true and refusal is empty.
    bool saved = false;
};

// Everything the choice of a logo waits for, without the card: the chosen
// bytes are refused before anything is sent when they are no picture or too
// large; otherwise they are normalised off the UI thread and sent.
QCoro::Task<PickedCouponLogo> pickAndStoreCouponLogo(QWidget *context) {
    PickedCouponLogo out;
    // The shared pointer stays in the coroutine frame, so the platform object outlives the wait
    // for the dialog.
    const std::shared_ptr<ArquivoPlataforma> platform = AppScope::root().share<ArquivoPlataforma>();
    const QStringList extensions{u"png"_s, u"jpg"_s, u"jpeg"_s, u"bmp"_s, u"gif"_s, u"webp"_s};
    auto choosing = platform->escolherArquivo(context, T::kPickLogoTitle, extensions);
    const std::optional<ArquivoEscolhido> file = co_await std::move(choosing);
    if (!file) {
        co_return out;
    }
    out.chosen = true;
    // The checks go from cheap to costly: empty, then size, then decoding, so an oversized file is
    // refused without being decoded.
    if (file->bytes.isEmpty()) {
        out.refusal = T::kLogoUnreadable;
        co_return out;
    }
    // The limit is inclusive: a file of exactly kCouponLogoMaxBytes passes, one byte more is
    // refused.
    if (file->bytes.size() > kCouponLogoMaxBytes) {
        out.refusal = T::kLogoTooLarge;
        co_return out;
    }
    if (!isDecodableCouponLogo(file->bytes)) {
        out.refusal = T::kLogoUnreadable;
        co_return out;
    }
    // A picture that passed the decoding check can still fail here; it then gets the same message
    // as an unreadable file and is not sent.
    out.normalised = co_await normalizeLogoForEscPosBoxInBackground(file->bytes);
    if (!out.normalised) {
        out.refusal = T::kLogoUnreadable;
        co_return out;
    }
    auto sending = CompanyPreferences::saveCouponLogoBytes(*out.normalised);
    out.saved = co_await std::move(sending);
    co_return out;
}

QFrame *headerDivider(QWidget *parent) {
    auto *line = new QFrame(parent);
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Plain);
    return line;
}

}  // namespace

// Builds the card from top to bottom and ends with a first refresh on the members' initial values;
// the host brings the real ones through setValues(). couponSettingsCard() fills body with the
// card's inner layout, and the widget that owns this layout becomes the parent of the rows.
CouponCompanyHeaderSection::CouponCompanyHeaderSection(QWidget *parent, bool offline)
    : QWidget(parent), m_offline(offline) {
    setObjectName(u"couponCompanyHeaderSection"_s);
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    QVBoxLayout *body = nullptr;
    outer->addWidget(couponSettingsCard(T::kHeaderHeading, this, &body));
    QWidget *card = body->parentWidget();
    body->addWidget(couponSettingsNote(T::kHeaderText, card));
    body->addWidget(buildFieldBoxes());
    body->addWidget(headerDivider(card));
    body->addWidget(couponSettingsSubheading(T::kVisualHeading, card));
    body->addWidget(buildVisualControls());
    body->addWidget(headerDivider(card));
    // Built offline as well, although hidden there: refreshControls() writes to the logo switch,
    // the placements and their holder without null checks.
    QWidget *logo = buildLogoControls();
    body->addWidget(logo);
    if (m_offline) {
        // The logo is kept on the service.
        logo->setVisible(false);
        body->addWidget(couponSettingsSubheading(T::kLogoHeading, card));
        auto *notice = new OnlineOnlyNotice(card);
        notice->setObjectName(u"couponLogoOnlineOnly"_s);
        body->addWidget(notice);
    }
    body->addWidget(headerDivider(card));
    body->addWidget(couponSettingsSubheading(T::kHeaderPreviewHeading, card));
    m_preview = new QFrame(card);
    m_preview->setObjectName(u"couponHeaderPreview"_s);
    m_preview->setAttribute(Qt::WA_StyledBackground);
    m_preview->setStyleSheet(u"#couponHeaderPreview { background: white; border-radius: 12px; }"_s);
    // Installs itself as the layout of m_preview. refreshPreview() fetches it with layout() and
    // casts it to QVBoxLayout, so it has to exist before the first refresh and keep this type.
    new QVBoxLayout(m_preview);
    body->addWidget(m_preview);
    body->addWidget(headerDivider(card));

    auto *edit = new QPushButton(QuarvIcon(QuarvGlyph::edit).toQIcon(18, AppColors::current().primary),
                                 T::kEditCompany + u"\n"_s + T::kEditCompanySubtitle, card);
    edit->setObjectName(u"couponEditCompany"_s);
    edit->setFlat(true);
    edit->setStyleSheet(u"QPushButton { text-align: left; padding: 6px; }"_s);
    // The section does not open the profile itself; the host does, and can bring the result back
    // through setProfileAndLogo().
    connect(edit, &QPushButton::clicked, this, [this] { Q_EMIT editCompanyRequested(); });
    body->addWidget(edit);
    if (m_offline) {
        // So is the company profile.
        edit->setVisible(false);
        body->addWidget(couponSettingsSubheading(T::kEditCompany, card));
        auto *notice = new OnlineOnlyNotice(card);
        notice->setObjectName(u"couponCompanyOnlineOnly"_s);
        body->addWidget(notice);
    }

    // Must stay after all the build calls, since both refreshes dereference the widgets these
    // create.
    refreshControls();
    refreshPreview();
}

QWidget *CouponCompanyHeaderSection::buildFieldBoxes() {
    auto *holder = new QWidget(this);
    auto *grid = new QGridLayout(holder);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setHorizontalSpacing(12);
    grid->setVerticalSpacing(2);
    int index = 0;
    for (const CompanyHeaderField field : allCompanyHeaderFields()) {
        auto *box = new QCheckBox(headerFieldLabel(field), holder);
        box->setObjectName(u"couponHeaderField_"_s + companyHeaderFieldName(field));
        // setChecked() in refreshControls() also fires toggled; without the guard, loading stored
        // values would mark the screen as edited.
        connect(box, &QCheckBox::toggled, this, [this, field](bool on) {
            if (!m_refreshing) {
                toggleHeaderField(field, on);
            }
        });
        m_fieldBoxes.insert(field, box);
        // Three boxes to a row, filled left to right: index 4 lands in row 1, column 1.
        grid->addWidget(box, index / 3, index % 3);
        ++index;
    }
    return holder;
}

// Creates a caption with a value label and a slider below it. The value label is returned through
// valueLabel because refreshControls() rewrites its text; name tells whether the slider drives the
// name size or the details size.
QSlider *CouponCompanyHeaderSection::fontSizeControl(QVBoxLayout *into, const QString &label, int minimum,
                                                     int maximum, QLabel **valueLabel, bool name) {
    auto *row = new QHBoxLayout;
    row->addWidget(new QLabel(label, this));
    row->addStretch(1);
    *valueLabel = new QLabel(this);
    row->addWidget(*valueLabel);
    into->addLayout(row);
    auto *slider = new QSlider(Qt::Horizontal, this);
    // The range is set before valueChanged is connected. Raising the minimum to 14 moves the
    // slider from 0 to 14 and emits the signal, which would otherwise run refreshControls() while
    // later controls are still null.
    slider->setRange(minimum, maximum);
    slider->setSingleStep(1);
    slider->setPageStep(1);
    slider->setTickInterval(1);
    into->addWidget(slider);
    const auto apply = [this, name](int value) {
        CouponCompanyStyleChanges changes;
        if (name) {
            changes.nameFontSize = value;
        } else {
            changes.detailsFontSize = value;
        }
        // While the slider moves the preview follows; the edit counts on release.
        m_style = m_style.copyWith(changes);
        // Updates the "pt" label during the drag; the slider held by the mouse is skipped there,
        // so it is not moved under the pointer.
        refreshControls();
        refreshPreview();
    };
    // Keyboard and wheel steps arrive with the slider not held down, so each one counts as an edit
    // at once. A drag from 14 to 20 redraws the preview along the way but reports edited() only
    // through sliderReleased.
    connect(slider, &QSlider::valueChanged, this, [this, slider, apply](int value) {
        if (m_refreshing) {
            return;
        }
        apply(value);
        if (!slider->isSliderDown()) {
            Q_EMIT edited();
        }
    });
    connect(slider, &QSlider::sliderReleased, this, [this] { Q_EMIT edited(); });
    return slider;
}

QWidget *CouponCompanyHeaderSection::buildVisualControls() {
    auto *holder = new QWidget(this);
    auto *layout = new QVBoxLayout(holder);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(6);

    auto *alignRow = new QHBoxLayout;
    alignRow->setSpacing(0);
    // Exclusive by default, so checking one button unchecks the previous one; refreshControls()
    // relies on this.
    auto *alignGroup = new QButtonGroup(holder);
    const QList<std::tuple<CompanyHeaderAlignment, QString, QuarvGlyph>> alignments{
        {CompanyHeaderAlignment::left, T::kAlignLeft, QuarvGlyph::formatAlignLeft},
        {CompanyHeaderAlignment::center, T::kAlignCenter, QuarvGlyph::formatAlignCenter},
        {CompanyHeaderAlignment::right, T::kAlignRight, QuarvGlyph::formatAlignRight}};
    for (const auto &[alignment, label, glyph] : alignments) {
        auto *button = new QPushButton(QuarvIcon(glyph).toQIcon(18, AppColors::current().onSurface), label, holder);
        button->setCheckable(true);
        alignGroup->addButton(button);
        m_alignButtons.insert(alignment, button);
        alignRow->addWidget(button);
        // clicked comes from the user and not from setChecked(), so no m_refreshing guard is
        // needed here. The init capture gives the lambda its own copy of the loop's value.
        connect(button, &QPushButton::clicked, this, [this, alignment = alignment] {
            CouponCompanyStyleChanges changes;
            changes.alignment = alignment;
            setCompanyStyle(m_style.copyWith(changes));
        });
    }
    layout->addLayout(alignRow);

    // The limits 14 to 30 here and 8 to 20 below are repeated in the clamps of refreshControls();
    // change both places together.
    m_nameSize = fontSizeControl(layout, T::kNameSize, 14, 30, &m_nameSizeValue, true);
    m_nameSize->setObjectName(u"couponNameSize"_s);
    m_detailsSize = fontSizeControl(layout, T::kLinesSize, 8, 20, &m_detailsSizeValue, false);
    m_detailsSize->setObjectName(u"couponDetailsSize"_s);

    m_nameWeight = new QComboBox;
    // Filled before currentIndexChanged is connected, because adding the first entry to an empty
    // combo selects it and emits that signal.
    fillWeights(m_nameWeight);
    m_detailsWeight = new QComboBox;
    fillWeights(m_detailsWeight);
    auto *weights = new QHBoxLayout;
    weights->setSpacing(12);
    weights->addWidget(labelledCombo(T::kNameWeight, m_nameWeight, holder), 1);
    weights->addWidget(labelledCombo(T::kLinesWeight, m_detailsWeight, holder), 1);
    layout->addLayout(weights);
    const auto weightChanged = [this](bool name, int index) {
        // An index of -1 means no entry is selected, so there is no item data to turn into a
        // weight.
        if (m_refreshing || index < 0) {
            return;
        }
        QComboBox *box = name ? m_nameWeight : m_detailsWeight;
        const auto weight = static_cast<CompanyFontWeightOption>(box->itemData(index).toInt());
        CouponCompanyStyleChanges changes;
        if (name) {
            changes.nameWeight = weight;
        } else {
            changes.detailsWeight = weight;
        }
        setCompanyStyle(m_style.copyWith(changes));
    };
    connect(m_nameWeight, &QComboBox::currentIndexChanged, this, [weightChanged](int i) { weightChanged(true, i); });
    connect(m_detailsWeight, &QComboBox::currentIndexChanged, this,
            [weightChanged](int i) { weightChanged(false, i); });

    m_fullBold = addCouponSwitchRow(layout, T::kFullBoldTitle, T::kFullBoldSubtitle, holder);
    m_italic = addCouponSwitchRow(layout, T::kItalic, QString(), holder);
    m_uppercase = addCouponSwitchRow(layout, T::kUppercase, QString(), holder);
    // Connects a switch to one optional flag of the changes struct through a member pointer. Only
    // that member is set for a toggle, so the three switches share one handler without overwriting
    // each other.
    const auto flag = [this](QCheckBox *box, std::optional<bool> CouponCompanyStyleChanges::*member) {
        connect(box, &QCheckBox::toggled, this, [this, member](bool on) {
            if (m_refreshing) {
                return;
            }
            CouponCompanyStyleChanges changes;
            changes.*member = on;
            setCompanyStyle(m_style.copyWith(changes));
        });
    };
    flag(m_fullBold, &CouponCompanyStyleChanges::fullCouponBold);
    flag(m_italic, &CouponCompanyStyleChanges::detailsItalic);
    flag(m_uppercase, &CouponCompanyStyleChanges::detailsUppercase);
    return holder;
}

QWidget *CouponCompanyHeaderSection::buildLogoControls() {
    auto *holder = new QWidget(this);
    auto *layout = new QVBoxLayout(holder);
    layout->setContentsMargins(0, 0, 0, 0);
    m_showLogo = addCouponSwitchRow(layout, T::kShowLogoTitle, T::kShowLogoSubtitle, holder);
    m_showLogo->setObjectName(u"couponShowLogo"_s);
    connect(m_showLogo, &QCheckBox::toggled, this, [this](bool on) {
        if (m_refreshing) {
            return;
        }
        CouponCompanyStyleChanges changes;
        changes.showLogo = on;
        setCompanyStyle(m_style.copyWith(changes));
        // Loads the picture when the logo is switched on; switching it off keeps m_logo and merely
        // leaves it out of the preview.
        if (on) {
            spawn(refreshLogoPreview());
        }
    });

    // One holder for the placements and the logo buttons, so refreshControls() can show or hide
    // them together with the switch.
    m_logoControls = new QWidget(holder);
    auto *controls = new QVBoxLayout(m_logoControls);
    controls->setContentsMargins(0, 0, 0, 0);
    controls->addWidget(couponSettingsSubheading(T::kPlacementHeading, m_logoControls));
    auto *group = new QButtonGroup(m_logoControls);
    const QList<std::pair<CouponLogoPlacement, QString>> placements{
        {CouponLogoPlacement::topLeft, T::kPlacementTopLeft},
        {CouponLogoPlacement::topRight, T::kPlacementTopRight},
        {CouponLogoPlacement::inlineLeft, T::kPlacementInlineLeft},
        {CouponLogoPlacement::inlineRight, T::kPlacementInlineRight}};
    for (const auto &[placement, label] : placements) {
        QRadioButton *radio = addCouponRadioRow(controls, label, QString(), m_logoControls);
        group->addButton(radio);
        m_placements.insert(placement, radio);
        connect(radio, &QRadioButton::clicked, this, [this, placement = placement] {
            CouponCompanyStyleChanges changes;
            changes.logoPlacement = placement;
            setCompanyStyle(m_style.copyWith(changes));
        });
    }
    auto *buttons = new QHBoxLayout;
    m_logoRing = new QuarvProgressRing(16, {}, m_logoControls);
    m_logoRing->setVisible(false);
    buttons->addWidget(m_logoRing);
    m_pickLogo = new QPushButton(QuarvIcon(QuarvGlyph::upload).toQIcon(18, AppColors::current().primary), T::kPickLogo,
                                 m_logoControls);
    m_pickLogo->setObjectName(u"couponPickLogo"_s);
    // The coroutine runs detached from the click; a second click during the wait is stopped by the
    // busy flag and the disabled button.
    connect(m_pickLogo, &QPushButton::clicked, this, [this] { spawn(pickLogo()); });
    buttons->addWidget(m_pickLogo);
    m_defaultLogo = new QPushButton(QuarvIcon(QuarvGlyph::deleteOutline).toQIcon(18, AppColors::current().primary),
                                    T::kDefaultLogo, m_logoControls);
    m_defaultLogo->setObjectName(u"couponDefaultLogo"_s);
    connect(m_defaultLogo, &QPushButton::clicked, this, [this] { spawn(removeLogo()); });
    buttons->addWidget(m_defaultLogo);
    buttons->addStretch(1);
    controls->addLayout(buttons);
    layout->addWidget(m_logoControls);
    return holder;
}

// ---- state ------------------------------------------------------------------------

void CouponCompanyHeaderSection::setValues(const CompanyProfile &profile, const CompanyHeaderFieldSet &fields,
                                           const CouponCompanyStyle &style, const std::optional<QByteArray> &logo) {
    // Replaces all four values before anything is redrawn, so the preview never mixes old and new
    // ones. No signal is emitted: loading is not an edit.
    m_profile = profile;
    m_fields = fields;
    m_style = style;
    m_logo = logo;
    refreshControls();
    refreshPreview();
}

void CouponCompanyHeaderSection::setProfileAndLogo(const CompanyProfile &profile,
                                                   const std::optional<QByteArray> &logo) {
    // Leaves the chosen fields and the style alone, so unsaved choices survive a change of profile
    // or logo. No control shows either value, hence only the preview is redrawn.
    m_profile = profile;
    m_logo = logo;
    refreshPreview();
}

// Does not refresh the controls, since the check box that calls it already shows its new state;
// any other caller has to bring the box in line itself.
void CouponCompanyHeaderSection::toggleHeaderField(CompanyHeaderField field, bool selected) {
    CompanyHeaderFieldSet next = m_fields;
    if (selected) {
        next.insert(field);
    } else {
        next.erase(field);
    }
    m_fields = std::move(next);
    refreshPreview();
    Q_EMIT edited();
}

// Single way in for style changes, apart from the font sliders and setValues(). With persist the
// whole style is written at once, including edits not saved yet: a name size just moved from 18 to
// 22 is stored along with a new logo. styleStored() is then emitted in place of edited(), so the
// host can tell stored values from pending ones.
void CouponCompanyHeaderSection::setCompanyStyle(const CouponCompanyStyle &style, bool persist) {
    m_style = style;
    refreshControls();
    refreshPreview();
    if (persist) {
        CompanyPreferences::saveCouponStyle(style);
        Q_EMIT styleStored(style);
    } else {
        Q_EMIT edited();
    }
}

void CouponCompanyHeaderSection::setLogoBusy(bool busy) {
    // Besides the look of the buttons, this flag is what pickLogo() and removeLogo() test before
    // starting. Each path that ends with the section alive must clear it, or both actions stay
    // blocked.
    m_logoBusy = busy;
    m_pickLogo->setEnabled(!busy);
    m_defaultLogo->setEnabled(!busy);
    m_logoRing->setVisible(busy);
    m_pickLogo->setIcon(busy ? QIcon() : QuarvIcon(QuarvGlyph::upload).toQIcon(18, AppColors::current().primary));
}

void CouponCompanyHeaderSection::refreshControls() {
    // Mutes the handlers of the boxes, sliders, combos and switches until the end of the method.
    // An early return in between would leave the flag set, and later edits by the user would be
    // ignored.
    m_refreshing = true;
    for (auto it = m_fieldBoxes.begin(); it != m_fieldBoxes.end(); ++it) {
        it.value()->setChecked(m_fields.contains(it.key()));
    }
    for (auto it = m_alignButtons.begin(); it != m_alignButtons.end(); ++it) {
        // In an exclusive group, unchecking the checked button has no effect. Going from left to
        // right, the left button ignores false, then the right one takes true and the group
        // releases the left.
        it.value()->setChecked(it.key() == m_style.alignment);
    }
    // Rounded and limited for display only; m_style keeps its own number. 18.6 shows as 19, and a
    // stored 40 shows as 30 without being changed.
    const int nameSize = std::clamp(static_cast<int>(std::lround(m_style.nameFontSize)), 14, 30);
    const int detailsSize = std::clamp(static_cast<int>(std::lround(m_style.detailsFontSize)), 8, 20);
    if (!m_nameSize->isSliderDown()) {
        m_nameSize->setValue(nameSize);
    }
    if (!m_detailsSize->isSliderDown()) {
        m_detailsSize->setValue(detailsSize);
    }
    m_nameSizeValue->setText(QString::number(nameSize) + u" pt"_s);
    m_detailsSizeValue->setText(QString::number(detailsSize) + u" pt"_s);
    // findData() gives -1 for a weight without an entry, which leaves the combo with no selection.
    m_nameWeight->setCurrentIndex(m_nameWeight->findData(static_cast<int>(m_style.nameWeight)));
    m_detailsWeight->setCurrentIndex(m_detailsWeight->findData(static_cast<int>(m_style.detailsWeight)));
    m_fullBold->setChecked(m_style.fullCouponBold);
    m_italic->setChecked(m_style.detailsItalic);
    m_uppercase->setChecked(m_style.detailsUppercase);
    m_showLogo->setChecked(m_style.showLogo);
    // The switch handler is muted here, so visibility has to be set directly from the style.
    m_logoControls->setVisible(m_style.showLogo);
    for (auto it = m_placements.begin(); it != m_placements.end(); ++it) {
        it.value()->setChecked(it.key() == m_style.logoPlacement);
    }
    m_refreshing = false;
}

// The name line is whichever header line comes first, not necessarily a company name. When the
// chosen fields produce no line, the trimmed corporate name is used, and after that the fallback
// text, so the preview always has a first line.
QString CouponCompanyHeaderSection::previewNameLine() const {
    const QStringList lines = CompanyPreferences::buildHeaderLines(m_fields, m_profile);
    if (!lines.isEmpty()) {
        return lines.first();
    }
    const QString corporate = m_profile.corporateName.trimmed();
    return corporate.isEmpty() ? T::kFallbackCompanyName : corporate;
}

QStringList CouponCompanyHeaderSection::previewDetailLines() const {
    const QStringList lines = CompanyPreferences::buildHeaderLines(m_fields, m_profile);
    // The first line belongs to previewNameLine(); with one line or none there are no details, and
    // three lines give two.
    if (lines.size() < 2) {
        return {};
    }
    QStringList details = lines.mid(1);
    // Upper case applies to the details alone; the name line keeps its spelling.
    if (m_style.detailsUppercase) {
        for (QString &line : details) {
            line = line.toUpper();
        }
    }
    return details;
}

// Wider than the slider's 14 to 30: a stored size of 31 is previewed as 31 while the slider stands
// at 30. The details differ in the same way, with 24 here against 20 on the slider.
double CouponCompanyHeaderSection::previewNameFontSize() const { return std::clamp(m_style.nameFontSize, 12.0, 32.0); }

double CouponCompanyHeaderSection::previewDetailsFontSize() const {
    return std::clamp(m_style.detailsFontSize, 8.0, 24.0);
}

void CouponCompanyHeaderSection::refreshPreview() {
    QLayout *old = m_preview->layout();
    // Empties the layout and keeps it for reuse. takeAt() passes ownership of the item to the
    // caller, and deleting an item does not delete its widget, so both are released separately.
    while (QLayoutItem *item = old->takeAt(0)) {
        if (QWidget *w = item->widget()) {
            // Deferred deletion: the old widgets remain children of m_preview until the event loop
            // runs, so a lookup by object name right after a refresh can still meet them.
            w->deleteLater();
        }
        // The inline placements put the logo and lines in a nested row. Its widgets are released
        // one level deep, which is as deep as this method nests them; the row itself goes with the
        // delete below.
        if (QLayout *l = item->layout()) {
            while (QLayoutItem *inner = l->takeAt(0)) {
                if (QWidget *w = inner->widget()) {
                    w->deleteLater();
                }
                delete inner;
            }
        }
        delete item;
    }
    auto *layout = static_cast<QVBoxLayout *>(old);
    layout->setContentsMargins(14, 12, 14, 12);
    const Qt::Alignment align = alignmentOf(m_style.alignment);

    auto *lines = new QWidget(m_preview);
    auto *linesLayout = new QVBoxLayout(lines);
    linesLayout->setContentsMargins(0, 0, 0, 0);
    linesLayout->setSpacing(2);
    auto *name = new QLabel(previewNameLine(), lines);
    name->setObjectName(u"couponHeaderPreviewName"_s);
    // Company data are shown as typed: a name holding "<b>" appears with those characters and is
    // not read as rich text.
    name->setTextFormat(Qt::PlainText);
    name->setWordWrap(true);
    name->setAlignment(align);
    QFont nameFont = name->font();
    // The style size is scaled down for the font: 20 becomes 15 points. The detail lines use the
    // same factor.
    nameFont.setPointSizeF(previewNameFontSize() * 0.75);
    nameFont.setWeight(fontWeightOf(m_style.nameWeight));
    name->setFont(nameFont);
    linesLayout->addWidget(name);
    for (const QString &text : previewDetailLines()) {
        auto *detail = new QLabel(text, lines);
        detail->setObjectName(u"couponHeaderPreviewLine"_s);
        detail->setTextFormat(Qt::PlainText);
        detail->setWordWrap(true);
        detail->setAlignment(align);
        QFont font = detail->font();
        font.setPointSizeF(previewDetailsFontSize() * 0.75);
        font.setWeight(fontWeightOf(m_style.detailsWeight));
        font.setItalic(m_style.detailsItalic);
        detail->setFont(font);
        linesLayout->addWidget(detail);
    }

    // Either picture bytes or a non-empty path is enough to reserve the logo box. The path is not
    // opened here, so a style with only a path gets the generic icon.
    const bool withLogo = m_style.showLogo && ((m_logo && !m_logo->isEmpty()) ||
                                               !m_style.logoPath.value_or(QString()).isEmpty());
    QLabel *logo = nullptr;
    if (withLogo) {
        logo = new QLabel(m_preview);
        logo->setObjectName(u"couponHeaderPreviewLogo"_s);
        logo->setFixedSize(kHeaderPreviewLogo, kHeaderPreviewLogo);
        logo->setAlignment(Qt::AlignCenter);
        QPixmap picture;
        // Bytes that cannot be decoded also fall through to the icon, so the placement stays
        // visible.
        if (m_logo && !m_logo->isEmpty() && picture.loadFromData(*m_logo)) {
            const qreal dpr = devicePixelRatioF();
            // Scaled in device pixels to stay sharp: a 200 by 100 picture becomes 72 by 36 at
            // ratio 1 and 144 by 72 at ratio 2. The ratio is set on the result afterwards; without
            // it the second would be drawn twice as large.
            picture = picture.scaled(QSize(kHeaderPreviewLogo, kHeaderPreviewLogo) * dpr, Qt::KeepAspectRatio,
                                     Qt::FastTransformation);
            picture.setDevicePixelRatio(dpr);
            logo->setPixmap(picture);
        } else {
            logo->setPixmap(QuarvIcon(QuarvGlyph::image).pixmap(32, AppColors::current().onSurfaceVariant,
                                                                devicePixelRatioF()));
        }
    }

    // Without a logo the placement has no effect and the lines take the full width.
    if (!logo) {
        layout->addWidget(lines);
        return;
    }
    switch (m_style.logoPlacement) {
    case CouponLogoPlacement::topLeft:
    case CouponLogoPlacement::topRight:
        layout->addWidget(logo, 0, m_style.logoPlacement == CouponLogoPlacement::topLeft ? Qt::AlignLeft : Qt::AlignRight);
        layout->addWidget(lines);
        break;
    case CouponLogoPlacement::inlineLeft:
    case CouponLogoPlacement::inlineRight: {
        auto *row = new QHBoxLayout;
        row->setSpacing(12);
        // The stretches place logo and lines as one block: left alignment has a stretch only after
        // it, right only before it, and center has both.
        if (m_style.alignment != CompanyHeaderAlignment::left) {
            row->addStretch(1);
        }
        if (m_style.logoPlacement == CouponLogoPlacement::inlineLeft) {
            row->addWidget(logo);
            row->addWidget(lines);
        } else {
            row->addWidget(lines);
            row->addWidget(logo);
        }
        if (m_style.alignment != CompanyHeaderAlignment::right) {
            row->addStretch(1);
        }
        layout->addLayout(row);
        break;
    }
    }
}

// ---- the logo ---------------------------------------------------------------------

QCoro::Task<> CouponCompanyHeaderSection::refreshLogoPreview() {
    if (m_offline) {
        // Read directly from this computer with no wait, so the section cannot disappear in
        // between.
        m_logo = CompanyPreferences::localLogoBytes();
        refreshPreview();
        co_return;
    }
    // Two levels of absence: an empty outer value means the section was destroyed during the wait
    // and no member may be touched; an empty inner one means there is no logo.
    const std::optional<std::optional<QByteArray>> logo = co_await guarded(this, CompanyPreferences::getLogoBytes(true));
    if (!logo) {
        co_return;
    }
    // Assigned even when the inner value is empty, so a previous picture leaves the preview.
    m_logo = *logo;
    refreshPreview();
}

// Shared by choosing and removing a logo. It switches the logo on, drops the path and stores the
// style immediately, because the logo itself has already been changed outside the draft. The
// switch changes with its handler muted, so this does not reload the picture.
void CouponCompanyHeaderSection::storeLogoStyle() {
    CouponCompanyStyleChanges changes;
    changes.showLogo = true;
    changes.clearLogoPath = true;
    setCompanyStyle(m_style.copyWith(changes), true);
}

QCoro::Task<> CouponCompanyHeaderSection::pickLogo() {
    // The buttons are disabled while busy, but the method tests for itself as it can also be
    // called by other means; offline there is no service to keep the logo.
    if (m_logoBusy || m_offline) {
        co_return;
    }
    setLogoBusy(true);
    auto picking = pickAndStoreCouponLogo(this);
    std::optional<PickedCouponLogo> picked;
    try {
        picked = co_await guarded(this, std::move(picking));
    } catch (...) {
        debugPrint(u"CouponSettings: erro ao selecionar logo: "_s + describeException(std::current_exception()));
        QuarvFeedback::showErrorSnack(this, T::kLogoFailed, kHeaderNotice);
        setLogoBusy(false);
        co_return;
    }
    if (!picked) {
        co_return;  // the screen is gone
    }
    // The refusal is tested first because a refused file also has saved false and would otherwise
    // get the "not saved" text. A cancelled dialog matches no branch and ends silently.
    if (picked->chosen && !picked->refusal.isEmpty()) {
        QuarvFeedback::showErrorSnack(this, picked->refusal, kHeaderNotice);
    } else if (picked->chosen && !picked->saved) {
        QuarvFeedback::showErrorSnack(this, T::kLogoNotSaved, kHeaderNotice);
    } else if (picked->chosen) {
        // Must precede storeLogoStyle(), whose redraw of the preview uses m_logo.
        m_logo = picked->normalised;
        storeLogoStyle();
    }
    setLogoBusy(false);
}

QCoro::Task<> CouponCompanyHeaderSection::removeLogo() {
    if (m_logoBusy || m_offline) {
        co_return;
    }
    setLogoBusy(true);
    try {
        const std::optional<bool> cleared = co_await guarded(this, CompanyPreferences::clearCustomLogo());
        // An empty result means the section is gone; false means the removal failed, and the work
        // below still goes on.
        if (!cleared) {
            co_return;
        }
        if (!*cleared) {
            QuarvFeedback::showErrorSnack(this, T::kLogoNotRemoved, kHeaderNotice);
        }
        // The receipts go back to the default logo all the same.
        storeLogoStyle();
        // Awaited rather than spawned, so the buttons stay disabled until the preview has its
        // picture. The false result again means the section is gone, and even the busy flag must
        // be left alone.
        const bool previewRefreshed = co_await guarded(this, refreshLogoPreview());
        if (!previewRefreshed) {
            co_return;
        }
    } catch (...) {
        debugPrint(u"CouponSettings: erro ao remover logo: "_s + describeException(std::current_exception()));
    }
    // The catch has no return, so the buttons also come back after an exception.
    setLogoBusy(false);
}

}  // namespace qv
