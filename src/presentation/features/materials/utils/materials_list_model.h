#pragma once

// The materials screen's list: the catalogue as last read, in the service's
// order, and the rows the search text leaves visible. Rows are indices into
// the catalogue, so a keystroke re-filters without copying materials, and the
// view builds only the rows it paints.
#include "domain/entities/material_item.h"

#include <QAbstractListModel>
#include <QByteArray>
#include <QHash>
#include <QImage>
#include <QList>
#include <QSet>
#include <QString>

#include <functional>

namespace qv {

class MaterialsListModel : public QAbstractListModel {
    Q_OBJECT
public:
    enum Role {
        MaterialRole = Qt::UserRole + 1,
        PositionRole,       // the row's place in the visible list
        PurchasePriceRole,  // double
        ThumbnailRole,      // QImage, null when none is at hand yet
        HasPictureRole,     // a picture address or a pending picture
        PictureFailedRole,  // the picture could not be loaded
    };

    explicit MaterialsListModel(QObject *parent = nullptr);

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;

    // Replaces the catalogue; every material is shown until the filter changes.
    void setMaterials(QList<MaterialItem> materials);
    const QList<MaterialItem> &materials() const { return m_all; }
    // The visible materials' filter: blank shows all, otherwise the materials
    // whose name or code holds the trimmed text in any letter case.
    void setFilter(const QString &text);
    QString filter() const { return m_filter; }
    const MaterialItem *materialAt(int row) const;
    QList<MaterialItem> visibleMaterials() const;

    // Replaces every material that is the same as `changed` (the same id when
    // it has one, else the same code and name) by `changed`.
    void replaceSame(const MaterialItem &changed);
    // Changes, in place, every material `which` picks.
    void updateMatching(const std::function<bool(const MaterialItem &)> &which,
                        const std::function<void(MaterialItem &)> &change);
    // Removes every material with this code.
    void removeCode(const QString &code);

    // The purchase price shown for a material (the active table's, when one
    // is given; the material's own otherwise).
    using PriceLookup = std::function<double(const MaterialItem &)>;
    void setPurchasePriceLookup(PriceLookup lookup);

    // "id:<id>", or "code:<code>" for a material without an id.
    static QString pictureKey(const MaterialItem &material);
    void setPendingPicture(const QString &key, const QByteArray &bytes);
    void removePendingPicture(const QString &key);
    QByteArray pendingPicture(const QString &key) const { return m_pending.value(key); }
    // A loaded network picture for every material showing this address.
    void setNetworkThumbnail(const QString &address, const QImage &image);
    // Asked for the address of a visible row whose picture is not at hand.
    void setThumbnailRequest(std::function<void(const QString &address)> request) { m_request = std::move(request); }

    static constexpr int kThumbnailSide = 40;

private:
    void refilter();
    void rowsChangedFor(const std::function<bool(const MaterialItem &)> &which);

    QList<MaterialItem> m_all;
    QList<int> m_visible;
    QString m_filter;
    PriceLookup m_priceLookup;
    QHash<QString, QByteArray> m_pending;
    mutable QHash<QString, QImage> m_pendingThumbs;
    QHash<QString, QImage> m_networkThumbs;  // by address; a null image: failed
    mutable QSet<QString> m_requested;
    std::function<void(const QString &)> m_request;
};

}  // namespace qv
