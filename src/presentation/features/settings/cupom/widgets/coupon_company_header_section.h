#pragma once

#include "domain/entities/company_profile.h"
#include "domain/entities/coupon_company_style.h"

#include <QByteArray>
#include <QMap>
#include <QStringList>
#include <QWidget>

#include <qcoro/qcorotask.h>

#include <optional>

class QAbstractButton;
class QCheckBox;
class QComboBox;
class QLabel;
class QPushButton;
class QRadioButton;
class QSlider;
class QVBoxLayout;

namespace qv {

class QuarvProgressRing;

// The receipt settings' card of the company header: which company data head
// every receipt, how that header is styled, the logo and its place, a live
// preview of the header, and the way to the company profile screen.
//
// Header fields and style changes are edits of the settings screen (edited()),
// saved with the rest of it. A new or removed logo is stored at once: on the
// service and, with the logo switched on and no local file, in the stored
// style (styleStored()), so that stored change does not count as unsaved. A
// picture that does not decode or is larger than 30 MB is refused before
// anything is sent; normalising it to the receipt's 144 × 144 logo box runs
// off the UI thread.
//
// Offline the logo and the company profile, which live on the service, read
// as available only with internet, and the preview shows this computer's logo.
class CouponCompanyHeaderSection : public QWidget {
    Q_OBJECT
public:
    explicit CouponCompanyHeaderSection(QWidget *parent = nullptr, bool offline = false);

    // The values loaded by the screen (no edit).
    void setValues(const CompanyProfile &profile, const CompanyHeaderFieldSet &fields, const CouponCompanyStyle &style,
                   const std::optional<QByteArray> &logo);
    // A new profile and logo after the company profile screen closed, keeping
    // the unsaved selection and style.
    void setProfileAndLogo(const CompanyProfile &profile, const std::optional<QByteArray> &logo);

    const CompanyProfile &profile() const { return m_profile; }
    const CompanyHeaderFieldSet &headerFields() const { return m_fields; }
    const CouponCompanyStyle &style() const { return m_style; }
    const std::optional<QByteArray> &logoBytes() const { return m_logo; }
    bool isLogoBusy() const { return m_logoBusy; }

    void toggleHeaderField(CompanyHeaderField field, bool selected);
    // Replaces the style; with persist it is stored at once (styleStored),
    // otherwise it is an edit (edited).
    void setCompanyStyle(const CouponCompanyStyle &style, bool persist = false);
    QCoro::Task<> pickLogo();
    QCoro::Task<> removeLogo();
    QCoro::Task<> refreshLogoPreview();

    // The preview's name line and detail lines, and the sizes it draws them at.
    QString previewNameLine() const;
    QStringList previewDetailLines() const;
    double previewNameFontSize() const;
    double previewDetailsFontSize() const;
    QSlider *nameSizeSlider() const { return m_nameSize; }
    QLabel *nameSizeLabel() const { return m_nameSizeValue; }

Q_SIGNALS:
    void edited();
    void styleStored(const CouponCompanyStyle &style);
    void editCompanyRequested();

private:
    QWidget *buildFieldBoxes();
    QWidget *buildVisualControls();
    QWidget *buildLogoControls();
    QSlider *fontSizeControl(QVBoxLayout *into, const QString &label, int minimum, int maximum, QLabel **valueLabel,
                             bool name);
    void refreshControls();
    void refreshPreview();
    void setLogoBusy(bool busy);
    void storeLogoStyle();

    CompanyProfile m_profile;
    CompanyHeaderFieldSet m_fields;
    CouponCompanyStyle m_style;
    std::optional<QByteArray> m_logo;
    bool m_offline = false;
    bool m_logoBusy = false;
    bool m_refreshing = false;

    QMap<CompanyHeaderField, QCheckBox *> m_fieldBoxes;
    QMap<CompanyHeaderAlignment, QPushButton *> m_alignButtons;
    QSlider *m_nameSize = nullptr;
    QSlider *m_detailsSize = nullptr;
    QLabel *m_nameSizeValue = nullptr;
    QLabel *m_detailsSizeValue = nullptr;
    QComboBox *m_nameWeight = nullptr;
    QComboBox *m_detailsWeight = nullptr;
    QCheckBox *m_fullBold = nullptr;
    QCheckBox *m_italic = nullptr;
    QCheckBox *m_uppercase = nullptr;
    QCheckBox *m_showLogo = nullptr;
    QWidget *m_logoControls = nullptr;
    QMap<CouponLogoPlacement, QRadioButton *> m_placements;
    QPushButton *m_pickLogo = nullptr;
    QPushButton *m_defaultLogo = nullptr;
    QuarvProgressRing *m_logoRing = nullptr;
    QWidget *m_preview = nullptr;
};

}  // namespace qv
