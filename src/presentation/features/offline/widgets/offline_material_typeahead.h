#pragma once

#include "offline/storage/offline_database_models.h"
#include "presentation/features/offline/state/offline_material_search.h"

#include <QList>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <chrono>
#include <functional>
#include <memory>

class QFrame;
class QLineEdit;
class QListView;

namespace qv {

class ClockTimer;
class OfflineMaterialOptionsModel;

// The material field of the offline purchase form: the operator types a name
// or a code and every material of the device's list whose name or code holds
// the text floats in a panel under the field, in list order, on every
// keystroke. Pressing a row picks it; from the keyboard Enter hands the text
// to the form (submitted), which picks the first match. After the field lost
// the focus the panel stays up for 400 ms, so a press on it still counts.
class OfflineMaterialTypeahead : public QWidget {
    Q_OBJECT
public:
    using SubtitleFunction = std::function<QString(const OfflineMaterialRow &material)>;

    static constexpr int kMinimumPanelHeight = 120;
    static constexpr int kPanelGap = 4;
    static constexpr int kPanelBottomMargin = 8;
    static constexpr QSize kUnsizedField{200, 56};
    static constexpr std::chrono::milliseconds kKeepOpenAfterBlur{400};

    explicit OfflineMaterialTypeahead(QWidget *parent = nullptr);
    ~OfflineMaterialTypeahead() override;

    QLineEdit *lineEdit() const { return m_field; }

    void setMaterials(QList<OfflineMaterialRow> materials);
    const OfflineMaterialSearchIndex &index() const { return *m_index; }
    // A second text under each row (up to two lines); empty shows none.
    void setSubtitleFunction(SubtitleFunction subtitle);
    // The most the panel may be high.
    void setMaxOverlayHeight(int height) { m_maxOverlayHeight = height; }
    int maxOverlayHeight() const { return m_maxOverlayHeight; }

    // What the panel lists now.
    const QList<qsizetype> &options() const { return m_options; }
    QList<OfflineMaterialRow> optionRows() const;
    const QString &query() const { return m_query; }
    bool isPanelVisible() const;
    QFrame *panel() const { return m_panel; }
    QListView *optionsList() const { return m_list; }
    // The panel's height: from under the field to the window's bottom less a
    // margin, at most maxOverlayHeight and never below 120; maxOverlayHeight
    // while the field has no size.
    int computeOverlayMaxHeight() const;

    // Puts the material's name into the field, closes the panel and tells the
    // form (selected).
    void selectItem(const OfflineMaterialRow &material);

Q_SIGNALS:
    void selected(const qv::OfflineMaterialRow &material);
    // Enter in the field, with its text.
    void submitted(const QString &text);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void hideEvent(QHideEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    void onTextEdited(const QString &text);
    void syncPanelFromField();
    void onFocusChanged(bool focused);
    bool shouldShowPanel() const;
    void requestSync();
    void syncOverlay();
    void ensurePanel();
    void placePanel();
    void removeOverlay();

    QLineEdit *m_field = nullptr;
    std::shared_ptr<const OfflineMaterialSearchIndex> m_index;
    SubtitleFunction m_subtitle;
    ClockTimer *m_blurTimer = nullptr;
    QPointer<QWidget> m_panelHost;
    QPointer<QFrame> m_panel;
    QListView *m_list = nullptr;
    OfflineMaterialOptionsModel *m_model = nullptr;
    QList<qsizetype> m_options;
    QString m_query;
    bool m_keepOpenAfterBlur = false;
    bool m_syncQueued = false;
    int m_maxOverlayHeight = 240;
};

}  // namespace qv
