/*
 * Runs the built program as a child process to test the --public-key and --trust-key commands.
 * tarnwick starts it with TARNWICK_HOME pointing at a temporary installation and captures the exit
 * code and both output streams. In the first test a head office prints its key and a store trusts
 * that key for HQ; the test checks the format, that the key stays the same, the file permissions
 * and where the trusted copy is stored. RefusedKeyTest runs a table of bad inputs. Each one must
 * end with exit code 2, name the problem on standard error and leave no Trusted folder.
 */
#include "base/Ed25519.h"
#include "data/InstallationKeys.h"

#include "support/TempFolder.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>

#include <gtest/gtest.h>

using namespace tarnwick;
using namespace tarnwick::test;

namespace {

// exitCode stays -1 when the run timed out or did not exit normally; out and err are empty after a
// timeout.
struct Outcome
{
    int exitCode = -1;
    QString out;
    QString err;
};

// The built program, as a person types it at an installation; it needs no window system at all.
Outcome tarnwick(const QString& installation, const QStringList& arguments)
{
    QProcess process;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("TARNWICK_HOME"), installation);
    // The platform name matches no Qt platform plugin, so any attempt by the command to start the
    // GUI would fail; these runs passing shows the commands never try.
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("no-such-platform"));
    process.setProcessEnvironment(environment);
    // TARNWICK_PROGRAM is a string macro naming the executable that is run.
    process.start(QStringLiteral(TARNWICK_PROGRAM), arguments);
    // Waits at most 60000 ms, that is 60 s; a run that takes longer yields the default Outcome.
    if (!process.waitForFinished(60000))
        return {};
    // A crashed process reports -1 in place of whatever exitCode holds.
    return {process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1,
            QString::fromLocal8Bit(process.readAllStandardOutput()),
            QString::fromLocal8Bit(process.readAllStandardError())};
}

// Two sites exchange keys as README tells: the head office prints its key, the store trusts it for
// HQ; the key and its fingerprint are the documented formats.
TEST(KeyCommandTest, aPublicKeyPrintedAtOneSiteIsTrustedAtTheOther)
{
    TempFolder folder;
    // Two installation folders side by side in one temporary folder, one for the head office and
    // one for the store.
    const QString headOffice = folder.filePath(QStringLiteral("hq"));
    const QString store = folder.filePath(QStringLiteral("s01"));

    const Outcome printed = tarnwick(headOffice, {QStringLiteral("--public-key")});
    ASSERT_EQ(printed.exitCode, 0) << printed.err.toStdString();
    ASSERT_TRUE(printed.out.endsWith(QLatin1Char('\n')));
    // Exactly one line, ended by its newline.
    EXPECT_EQ(printed.out.count(QLatin1Char('\n')), 1);
    const QByteArray key = QByteArray::fromBase64(printed.out.trimmed().toLatin1());
    // 32 bytes is the size of an Ed25519 public key.
    EXPECT_EQ(key.size(), 32);
    // PublicKeyText applied to the decoded bytes must reproduce the printed text, so the printed
    // format round-trips.
    EXPECT_EQ(Ed25519::PublicKeyText(key), printed.out.trimmed());
    // Made once: the second call prints the same key, and the private key is the owner's alone.
    EXPECT_EQ(tarnwick(headOffice, {QStringLiteral("--public-key")}).out, printed.out);
    const InstallationKeys headOfficeKeys(headOffice);
    // Masks out the current-user bits and requires the owner read and write bits alone: a 0600
    // file passes, while 0644 would leave the group and other read bits and fail.
    EXPECT_EQ(QFileInfo(headOfficeKeys.privateKeyPath()).permissions() &
                  ~(QFileDevice::ReadUser | QFileDevice::WriteUser),
              QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    EXPECT_FALSE(printed.out.contains(QStringLiteral("PRIVATE")));

    // The printed text is written unchanged as the key file, just as it would be copied between
    // sites.
    folder.write(QStringLiteral("HQ.pub"), printed.out.toLatin1());
    const Outcome trusted =
        tarnwick(store, {QStringLiteral("--trust-key"), QStringLiteral("HQ"), folder.filePath(QStringLiteral("HQ.pub"))});
    ASSERT_EQ(trusted.exitCode, 0) << trusted.err.toStdString();
    // The fingerprint is the first 16 hex characters, or 8 bytes, of the SHA-256 of the raw 32 key
    // bytes.
    const QString fingerprint =
        QString::fromLatin1(QCryptographicHash::hash(key, QCryptographicHash::Sha256).toHex().left(16));
    EXPECT_EQ(trusted.out, QStringLiteral("Trusted for HQ: %1\n").arg(fingerprint));
    const QList<TrustedKey> keys = InstallationKeys(store).trustedKeys(QStringLiteral("HQ"));
    ASSERT_EQ(keys.size(), 1);
    EXPECT_EQ(keys.first().publicKey, key);
    // The trusted key is stored under the store's Data/Keys/Trusted/<station>/ folder, in a file
    // named after its fingerprint.
    EXPECT_EQ(keys.first().file, store + QStringLiteral("/Data/Keys/Trusted/HQ/") + fingerprint + QStringLiteral(".pub"));
    // The store made no key of its own by trusting one.
    EXPECT_FALSE(QFileInfo::exists(InstallationKeys(store).privateKeyPath()));
}

// One row of refused input; the table passed to INSTANTIATE_TEST_SUITE_P lists them.
struct RefusedKeyCase
{
    // Used as the instance name by the naming lambda, so it must be a valid test-name fragment.
    const char* name;
    const char* station;
    const char* file;     // under the test folder; nullptr: no file argument
    QByteArray contents;  // written to `file` unless empty
    // May contain <folder>, which the test replaces with the temporary folder's path.
    const char* named;    // what standard error must name
};

class RefusedKeyTest : public ::testing::TestWithParam<RefusedKeyCase>
{
};

TEST_P(RefusedKeyTest, endsWithTwoAndTrustsNothing)
{
    const RefusedKeyCase& c = GetParam();
    TempFolder folder;
    const QString store = folder.filePath(QStringLiteral("s01"));
    QStringList arguments{QStringLiteral("--trust-key"), QString::fromUtf8(c.station)};
    // The file argument is added only when a file is named, and the file is written only when it
    // has contents; missingFile therefore passes a path that does not exist.
    if (c.file) {
        arguments << folder.filePath(QString::fromUtf8(c.file));
        if (!c.contents.isEmpty())
            folder.write(QString::fromUtf8(c.file), c.contents);
    }

    const Outcome outcome = tarnwick(store, arguments);

    EXPECT_EQ(outcome.exitCode, 2);
    EXPECT_TRUE(outcome.out.isEmpty());
    // For example, "<folder>/junk.pub" becomes the real path of junk.pub in this run's temporary
    // folder.
    const QString named = QString::fromUtf8(c.named).replace(QStringLiteral("<folder>"), folder.path());
    EXPECT_TRUE(outcome.err.contains(named)) << outcome.err.toStdString();
    // Not even an empty Trusted folder may be left behind after a refusal.
    EXPECT_FALSE(QDir(store + QStringLiteral("/Data/Keys/Trusted")).exists());
}

// shortKey is one byte short of 32, while stationOutsideItsFolder carries a valid 32-byte key, so
// only its station code can cause the refusal.
INSTANTIATE_TEST_SUITE_P(
    Cases, RefusedKeyTest,
    ::testing::Values(
        RefusedKeyCase{"missingFile", "HQ", "absent.pub", {}, "<folder>/absent.pub"},
        RefusedKeyCase{"notAKey", "HQ", "junk.pub", "ssh-ed25519 AAAA me@host\n", "<folder>/junk.pub"},
        RefusedKeyCase{"shortKey", "HQ", "short.pub", QByteArray(31, 'k').toBase64() + '\n', "<folder>/short.pub"},
        RefusedKeyCase{"stationOutsideItsFolder", "../HQ", "good.pub", QByteArray(32, 'k').toBase64() + '\n',
                       "\"../HQ\" is no station code"},
        RefusedKeyCase{"noFileGiven", "HQ", nullptr, {}, "--trust-key needs a station code and a key file"}),
    [](const ::testing::TestParamInfo<RefusedKeyCase>& info) { return std::string(info.param.name); });

} // namespace
