#pragma once

#include "core/storage/secure_store.h"

namespace qv {

// Windows: values sealed with the data protection API for the current user,
// kept in one file in the application data folder.
class DpapiSecureStore final : public SecureStore {
public:
    explicit DpapiSecureStore(QString folder);
    std::optional<QString> read(const QString &key) override;
    void write(const QString &key, const QString &value) override;
    void remove(const QString &key) override;
    QMap<QString, QString> readAll() override;
    void removeAll() override;

    QString dataPath() const;

private:
    void ensureLoaded();
    void save();
    QString m_folder;
    bool m_loaded = false;
    QMap<QString, QString> m_values;
};

}  // namespace qv
