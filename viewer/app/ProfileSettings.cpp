/*
 * Builds QSettings objects that read and write the profile through an INI format of its own,
 * registered with Qt, so that keys stay plain text instead of Qt's escaped INI form. openProfile
 * gives each QSettings the registered format. QSettings then calls readProfile to fill its flat
 * map of "section/key" entries, and writeProfile to turn that map back into sectioned text.
 */
#include "ProfileSettings.h"

#include <QIODevice>
#include <QStandardPaths>

namespace vistram {

namespace {

QSettings::Format profileFormat()
{
    // The static local runs registerFormat on the first call only, so the reader and writer are
    // registered once however many profiles are opened.
    static const QSettings::Format format = QSettings::registerFormat(QStringLiteral("ini"), readProfile, writeProfile);
    return format;
}

} // namespace

QString defaultProfilePath()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) + QStringLiteral("/Vistram.ini");
}

std::unique_ptr<QSettings> openProfile(const QString& path)
{
    return std::make_unique<QSettings>(path, profileFormat());
}

bool readProfile(QIODevice& device, QSettings::SettingsMap& map)
{
    QString section;
    while (!device.atEnd()) {
        const QString line = QString::fromUtf8(device.readLine()).trimmed();
        if (line.isEmpty() || line.startsWith(';') || line.startsWith('#'))
            continue;
        if (line.startsWith('[') && line.endsWith(']')) {
            // A "[Recent File List]" line makes later keys read as "Recent File List/File1"; "[]"
            // returns to keys without a section.
            section = line.mid(1, line.size() - 2).trimmed();
            continue;
        }
        const qsizetype equals = line.indexOf('=');
        // A line with no '=' or with '=' first has no key and is skipped.
        if (equals <= 0)
            continue;
        const QString key = line.left(equals).trimmed();
        const QString value = line.mid(equals + 1).trimmed();
        // The map's insert replaces, so when a key repeats the last line wins.
        map.insert(section.isEmpty() ? key : section + '/' + key, value);
    }
    return true;
}

bool writeProfile(QIODevice& device, const QSettings::SettingsMap& map)
{
    // Keys without a section first, then one block per section.
    QString text;
    QString openSection;
    bool first = true;
    for (int pass = 0; pass < 2; ++pass) {
        for (auto it = map.cbegin(); it != map.cend(); ++it) {
            const qsizetype slash = it.key().lastIndexOf('/');
            // Pass 0 takes keys without a slash, pass 1 those with one; the section is everything
            // before the last slash.
            if ((slash >= 0) != (pass == 1))
                continue;
            const QString value = it.value().toString();
            // The reader takes one line per entry, so a value that spans lines is dropped rather
            // than split.
            if (value.contains('\n') || value.contains('\r'))
                continue;
            const QString section = slash >= 0 ? it.key().left(slash) : QString();
            // first forces a header for the first sectioned entry even when its section is empty,
            // since openSection also starts empty; after that a header is written whenever the
            // section differs from the previous entry's.
            if (pass == 1 && (first || section != openSection)) {
                if (!text.isEmpty())
                    text += '\n';
                text += '[' + section + "]\n";
                openSection = section;
                first = false;
            }
            text += it.key().mid(slash + 1) + '=' + value + '\n';
        }
    }
    // write returns -1 on an error, which is the only case reported as failure.
    return device.write(text.toUtf8()) >= 0;
}

} // namespace vistram
