#pragma once

// The stored photo of a payee as the payee views download it: once per path,
// kept while the view is shown, a later request always winning over an
// earlier one still under way.
#include "infrastructure/sales/sales_local_data_source.h"

#include <QByteArray>
#include <QObject>
#include <QString>

#include <qcoro/qcorotask.h>

#include <optional>

namespace qv {

// What tells which photo a view shows.
struct UsuarioPagamentoFotoRef {
    qint64 usuarioId = 0;
    bool temFoto = false;
    std::optional<QString> fotoUrl;

    bool operator==(const UsuarioPagamentoFotoRef &) const = default;

    // The path to download: the trimmed address when given, else the payee's
    // photo path; none when there is nothing to download (no photo, or an id
    // that is not above 0).
    std::optional<QString> caminho() const;
};

class UsuarioPagamentoFotoLoader : public QObject {
    Q_OBJECT
public:
    static inline const QString kFotoPathPrefix = QStringLiteral("/api/usuarios-pagamento/");
    static inline const QString kFotoPathSuffix = QStringLiteral("/foto");

    explicit UsuarioPagamentoFotoLoader(QObject *parent = nullptr);

    const UsuarioPagamentoFotoRef &ref() const { return m_ref; }
    // Another photo: the held bytes are dropped and the new one is downloaded
    // when needed. False (and nothing happens) for the same photo.
    bool setRef(UsuarioPagamentoFotoRef ref);
    void loadIfNeeded();

    bool isLoading() const { return m_loading; }
    const std::optional<QByteArray> &bytes() const { return m_bytes; }
    bool hasBytes() const { return m_bytes && !m_bytes->isEmpty(); }
    const std::optional<QString> &heldPath() const { return m_heldPath; }

Q_SIGNALS:
    // The loading flag or the held bytes changed.
    void changed();

private:
    QCoro::Task<> download(QString path, quint64 generation);

    SalesLocalDataSource m_dataSource;
    UsuarioPagamentoFotoRef m_ref;
    std::optional<QByteArray> m_bytes;
    std::optional<QString> m_heldPath;
    std::optional<QString> m_loadingPath;
    bool m_loading = false;
    // Bumped by every new request: the answer of an older one is dropped.
    quint64 m_generation = 0;
};

}  // namespace qv
