#pragma once

#include <QHash>
#include <QString>

namespace platform {

// The operator's choices that outlive a run.
class Preferences {
  public:
    virtual ~Preferences() = default;
    virtual bool flag(const QString& key, bool fallback) = 0;
    virtual void setFlag(const QString& key, bool value) = 0;
    virtual QString text(const QString& key) = 0; // empty when never set
    virtual void setText(const QString& key, const QString& value) = 0;
};

// Kept where the system keeps a program's settings (~/.config on Linux, the
// registry on Windows).
class SystemPreferences : public Preferences {
  public:
    bool flag(const QString& key, bool fallback) override;
    void setFlag(const QString& key, bool value) override;
    QString text(const QString& key) override;
    void setText(const QString& key, const QString& value) override;
};

// Held for this run only.
class RunPreferences : public Preferences {
  public:
    bool flag(const QString& key, bool fallback) override;
    void setFlag(const QString& key, bool value) override;
    QString text(const QString& key) override;
    void setText(const QString& key, const QString& value) override;

  private:
    QHash<QString, bool> flags;
    QHash<QString, QString> texts;
};

} // namespace platform
