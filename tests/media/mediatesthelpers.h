#pragma once

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QString>
#include <QTemporaryDir>

// What the media tests share: files in a fresh folder, and the music's queries as the module
// sends them.
namespace sorel::testing {

inline const QString kFramesCommand = QStringLiteral("set Movie0 time format frames");
inline const QString kLengthCommand = QStringLiteral("status Movie0 length");
inline const QString kPositionCommand = QStringLiteral("status Movie0 position");

inline bool writeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    return file.write(bytes) == bytes.size();
}

inline QByteArray readFile(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Runs a test in a fresh working folder, where the music is looked for by bare name.
class WorkingFolder {
  public:
    WorkingFolder() : m_saved(QDir::currentPath()) { QDir::setCurrent(m_dir.path()); }
    ~WorkingFolder() { QDir::setCurrent(m_saved); }
    WorkingFolder(const WorkingFolder &) = delete;
    WorkingFolder &operator=(const WorkingFolder &) = delete;

    bool isValid() const
    {
        return m_dir.isValid() && QDir::currentPath() == QDir(m_dir.path()).canonicalPath();
    }
    QString filePath(const QString &name) const { return m_dir.filePath(name); }

  private:
    QTemporaryDir m_dir;
    QString m_saved;
};

} // namespace sorel::testing
