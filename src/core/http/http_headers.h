/*
 * Keeps headers as a list of name and value pairs that is searched from the front on each lookup.
 * set() is the one way in and overwrites an existing match, so no two entries differ only in case.
 */
#pragma once

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>

namespace qv {

// Request or response headers: names compared without regard to case, order kept.
class HttpHeaders {
public:
    HttpHeaders() = default;

    bool contains(const QString &name) const { return indexOf(name) >= 0; }
    QString value(const QString &name, const QString &fallback = {}) const {
        const int i = indexOf(name);
        return i < 0 ? fallback : m_items.at(i).second;
    }
    void set(const QString &name, const QString &value) {
        const int i = indexOf(name);
        if (i < 0) {
            m_items.append({name, value});
        } else {
            // The first spelling and the position stay: setting "accept" after "Accept" changes
            // the value but keeps "Accept" as the name.
            m_items[i].second = value;
        }
    }
    void remove(const QString &name) {
        // Runs backwards, so removing an entry does not shift the ones still to be checked.
        for (int i = static_cast<int>(m_items.size()) - 1; i >= 0; --i) {
            if (m_items.at(i).first.compare(name, Qt::CaseInsensitive) == 0) {
                m_items.removeAt(i);
            }
        }
    }
    const QList<QPair<QString, QString>> &items() const { return m_items; }
    bool isEmpty() const { return m_items.isEmpty(); }

private:
    int indexOf(const QString &name) const {
        for (int i = 0; i < m_items.size(); ++i) {
            if (m_items.at(i).first.compare(name, Qt::CaseInsensitive) == 0) {
                return i;
            }
        }
        return -1;
    }
    QList<QPair<QString, QString>> m_items;
};

}  // namespace qv
