/*
 * Shows the catalogue through m_visible, a list of indices into m_all, so whatever adds, removes
 * or reorders materials must rebuild it inside a model reset. Changes in place only emit
 * dataChanged for the rows concerned. Pictures come from two stores: a pending one, by picture
 * key, wins over the network one, by address. data() fills both lazily, decoding pending bytes or
 * asking for the address on first use, and setNetworkThumbnail() brings the answer back and
 * repaints.
 */
#include "presentation/features/materials/utils/materials_list_model.h"

#include <QBuffer>
#include <QImageReader>

namespace qv {

namespace {

// Pending pictures are decoded at 80 pixels wide, then cut to the thumbnail.
constexpr int kPendingDecodeWidth = 80;

// Scales until the shorter side is 80 pixels and crops nothing: 1200x800 becomes 120x80. A null
// image stays null, which is how a failure reaches the thumbnail stores.
QImage thumbnailOf(const QImage &image) {
    if (image.isNull()) {
        return {};
    }
    const int side = MaterialsListModel::kThumbnailSide * 2;  // sharp on high-density screens
    return image.scaled(side, side, Qt::KeepAspectRatioByExpanding, Qt::SmoothTransformation);
}

QImage decodeAtWidth(const QByteArray &bytes, int width) {
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    const QSize size = reader.size();
    // The size is asked for before decoding, so a large picture can be reduced while it is read:
    // 4000x3000 at width 80 gives 80x60. The floor of 1 keeps a very flat picture, say 10000x50,
    // from getting height 0. When the size is unknown, the picture is decoded in full.
    if (size.isValid() && size.width() > width) {
        reader.setScaledSize(QSize(width, std::max(1, size.height() * width / size.width())));
    }
    return reader.read();
}

}  // namespace

MaterialsListModel::MaterialsListModel(QObject *parent) : QAbstractListModel(parent) {}

int MaterialsListModel::rowCount(const QModelIndex &parent) const {
    return parent.isValid() ? 0 : static_cast<int>(m_visible.size());
}

QVariant MaterialsListModel::data(const QModelIndex &index, int role) const {
    const MaterialItem *material = materialAt(index.row());
    if (!material) {
        return {};
    }
    switch (role) {
    case Qt::DisplayRole:
        return material->name;
    case MaterialRole:
        return QVariant::fromValue(*material);
    case PositionRole:
        return index.row();
    case PurchasePriceRole:
        return m_priceLookup ? m_priceLookup(*material) : material->price;
    case HasPictureRole:
        return !m_pending.value(pictureKey(*material)).isEmpty() || material->hasImage();
    case PictureFailedRole: {
        const QString key = pictureKey(*material);
        if (!m_pending.value(key).isEmpty()) {
            // Goes through ThumbnailRole so the pending bytes are decoded once and the stored
            // result serves both roles.
            return data(index, ThumbnailRole).value<QImage>().isNull();
        }
        // An address that is absent has no answer yet; one stored with a null image has failed.
        const auto found = m_networkThumbs.constFind(material->previewImageUrl());
        return found != m_networkThumbs.constEnd() && found->isNull();
    }
    case ThumbnailRole: {
        const QString key = pictureKey(*material);
        const QByteArray pending = m_pending.value(key);
        if (!pending.isEmpty()) {
            auto found = m_pendingThumbs.constFind(key);
            if (found == m_pendingThumbs.constEnd()) {
                // A null result is stored as well, so bytes that cannot be decoded are not tried
                // again at each paint.
                found = m_pendingThumbs.insert(key, thumbnailOf(decodeAtWidth(pending, kPendingDecodeWidth)));
            }
            return *found;
        }
        const QString address = material->previewImageUrl();
        if (address.isEmpty()) {
            return QImage();
        }
        const auto found = m_networkThumbs.constFind(address);
        if (found != m_networkThumbs.constEnd()) {
            return *found;
        }
        // Painting asks for this role repeatedly, so an address is requested once and remembered,
        // even if its read fails. Without a request callback nothing is marked, and the address
        // can still be asked for later.
        if (m_request && !m_requested.contains(address)) {
            m_requested.insert(address);
            m_request(address);
        }
        return QImage();
    }
    default:
        return {};
    }
}

void MaterialsListModel::setMaterials(QList<MaterialItem> materials) {
    beginResetModel();
    m_all = std::move(materials);
    m_visible.resize(m_all.size());
    for (int i = 0; i < m_all.size(); ++i) {
        m_visible[i] = i;
    }
    endResetModel();
}

void MaterialsListModel::setFilter(const QString &text) {
    m_filter = text;
    beginResetModel();
    refilter();
    endResetModel();
}

// Callers wrap this in a model reset, since it replaces the rows without telling the view. Indices
// are added in rising order, which keeps the catalogue's order.
void MaterialsListModel::refilter() {
    const QString query = m_filter.trimmed().toLower();
    m_visible.clear();
    m_visible.reserve(m_all.size());
    for (int i = 0; i < m_all.size(); ++i) {
        if (query.isEmpty() || m_all.at(i).matches(query)) {
            m_visible.append(i);
        }
    }
}

// The pointer leads into m_all, so it must not be kept across a change of the catalogue.
const MaterialItem *MaterialsListModel::materialAt(int row) const {
    if (row < 0 || row >= m_visible.size()) {
        return nullptr;
    }
    return &m_all.at(m_visible.at(row));
}

QList<MaterialItem> MaterialsListModel::visibleMaterials() const {
    QList<MaterialItem> out;
    out.reserve(m_visible.size());
    for (const int i : m_visible) {
        out.append(m_all.at(i));
    }
    return out;
}

void MaterialsListModel::rowsChangedFor(const std::function<bool(const MaterialItem &)> &which) {
    for (int row = 0; row < m_visible.size(); ++row) {
        if (which(m_all.at(m_visible.at(row)))) {
            const QModelIndex at = index(row);
            Q_EMIT dataChanged(at, at);
        }
    }
}

void MaterialsListModel::replaceSame(const MaterialItem &changed) {
    const QString id = changed.id.trimmed();
    const auto same = [&](const MaterialItem &material) {
        if (!id.isEmpty()) {
            return material.id.trimmed() == id;
        }
        return material.code == changed.code && material.name == changed.name;
    };
    // Covers hidden materials too. `changed` satisfies `same` itself, so the replaced rows are
    // still found for the repaint below. The filter is not applied again, so a visible row stays
    // even if its new name no longer matches.
    for (MaterialItem &material : m_all) {
        if (same(material)) {
            material = changed;
        }
    }
    rowsChangedFor(same);
}

void MaterialsListModel::updateMatching(const std::function<bool(const MaterialItem &)> &which,
                                        const std::function<void(MaterialItem &)> &change) {
    for (MaterialItem &material : m_all) {
        if (which(material)) {
            change(material);
        }
    }
    // `which` is tested again on the materials after the change, so it should depend on something
    // `change` leaves alone; otherwise the row is not repainted.
    rowsChangedFor(which);
}

void MaterialsListModel::removeCode(const QString &code) {
    beginResetModel();
    m_all.removeIf([&](const MaterialItem &material) { return material.code == code; });
    // Removing a material shifts the indices of those after it, so the old m_visible would point
    // at wrong materials or past the end.
    refilter();
    endResetModel();
}

void MaterialsListModel::setPurchasePriceLookup(PriceLookup lookup) {
    m_priceLookup = std::move(lookup);
    if (!m_visible.isEmpty()) {
        Q_EMIT dataChanged(index(0), index(static_cast<int>(m_visible.size()) - 1), {PurchasePriceRole});
    }
}

QString MaterialsListModel::pictureKey(const MaterialItem &material) {
    // The prefixes keep a material with id "7" apart from one without an id whose code is "7".
    return material.id.isEmpty() ? QStringLiteral("code:") + material.code : QStringLiteral("id:") + material.id;
}

void MaterialsListModel::setPendingPicture(const QString &key, const QByteArray &bytes) {
    m_pending.insert(key, bytes);
    // Drops the thumbnail of the earlier bytes; data() would otherwise go on returning it for the
    // new picture.
    m_pendingThumbs.remove(key);
    rowsChangedFor([&](const MaterialItem &material) { return pictureKey(material) == key; });
}

void MaterialsListModel::removePendingPicture(const QString &key) {
    m_pending.remove(key);
    m_pendingThumbs.remove(key);
    rowsChangedFor([&](const MaterialItem &material) { return pictureKey(material) == key; });
}

void MaterialsListModel::setNetworkThumbnail(const QString &address, const QImage &image) {
    // A null image is stored as null, and that is what PictureFailedRole reports as a failure.
    m_networkThumbs.insert(address, thumbnailOf(image));
    rowsChangedFor([&](const MaterialItem &material) { return material.previewImageUrl() == address; });
}

}  // namespace qv
