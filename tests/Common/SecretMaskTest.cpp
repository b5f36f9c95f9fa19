#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <tuple>

#include "Agent/Common/uGlobal.h"
#include "Agent/Common/uSecretMask.h"

namespace {

struct TMaskCase
{
    const char* FName;
    QString FText;
    QString FMasked;
};

void PrintTo(const TMaskCase& row, std::ostream* out)
{
    *out << row.FName;
}

class SecretMaskTest : public ::testing::TestWithParam<TMaskCase>
{
protected:
    void SetUp() override { gAccessToken.prSet(QStringLiteral("tok/XYZ")); }
    void TearDown() override { gAccessToken.prSet(QString()); }
};

TEST_P(SecretMaskTest, SecretsNeverReachALogLine)
{
    EXPECT_EQ(fnMaskSecrets(GetParam().FText), GetParam().FMasked);
}

const TMaskCase cMaskCases[] = {
    {"json_keys", QStringLiteral(R"({"cert_no":"C-1","ots_access_token": "a\"b","file_enc_key":"k","x":"1"})"),
     QStringLiteral(R"({"cert_no":"***","ots_access_token": "***","file_enc_key":"***","x":"1"})")},
    {"number_value", QStringLiteral(R"({"cert_no":12345,"y":2})"), QStringLiteral(R"({"cert_no":"***","y":2})")},
    {"login_access_number", QStringLiteral(R"({"biz_reg_no":"12345678900000","pw":"4321","device_tp_cd":"03"})"),
     QStringLiteral(R"({"biz_reg_no":"12345678900000","pw":"***","device_tp_cd":"03"})")},
    {"access_number_in_a_pretty_printed_body", QStringLiteral("{\r\n    \"pw\" : \"4321\"\r\n}"),
     QStringLiteral("{\r\n    \"pw\" : \"***\"\r\n}")},
    {"a_key_only_ending_in_pw_stays", QStringLiteral(R"({"new_pw_yn":"1","xpw":"2"})"),
     QStringLiteral(R"({"new_pw_yn":"1","xpw":"2"})")},
    {"cert_number_camel_case", QStringLiteral(R"({"certNo":"C-9"})"), QStringLiteral(R"({"certNo":"***"})")},
    {"cert_number_upper_case", QStringLiteral(R"({"CERT_NO": "C-9", "n": 1})"),
     QStringLiteral(R"({"CERT_NO": "***", "n": 1})")},
    {"bearer_header", QStringLiteral("Authorization:Bearer abc.def"), QStringLiteral("Authorization:Bearer ***")},
    {"owner_site_link", QStringLiteral("https://h/?home=Y&otsAccessToken=abc&z=1"),
     QStringLiteral("https://h/?home=Y&otsAccessToken=***&z=1")},
    {"token_anywhere", QStringLiteral("reply tok/XYZ end"), QStringLiteral("reply *** end")},
    {"token_json_escaped", QStringLiteral(R"({"jwt":"tok\/XYZ"})"), QStringLiteral(R"({"jwt":"***"})")},
    {"request_address_with_user_and_token",
     QStringLiteral("https://shop:secret@s.example:443/o2o/shop/lo/requestSocketTest?otsAccessToken=tok&x=1"),
     QStringLiteral("https://***@s.example:443/o2o/shop/lo/requestSocketTest?otsAccessToken=***&x=1")},
    {"request_address_plain", QStringLiteral("https://s.example:443/o2o/shop/pu/requestOrderList"),
     QStringLiteral("https://s.example:443/o2o/shop/pu/requestOrderList")},
    {"several_secrets_in_one_text",
     QStringLiteral(R"(Bearer b1 {"pw":"1","cert_no":"2"} tok/XYZ otsAccessToken=t)"),
     QStringLiteral(R"(Bearer *** {"pw":"***","cert_no":"***"} *** otsAccessToken=***)")},
    {"nothing_secret", QStringLiteral(R"({"resultCode":"0000"})"), QStringLiteral(R"({"resultCode":"0000"})")},
    {"empty", QString(), QString()},
};

INSTANTIATE_TEST_SUITE_P(Masks, SecretMaskTest, ::testing::ValuesIn(cMaskCases),
                         [](const ::testing::TestParamInfo<TMaskCase>& info) {
                             return std::string(info.param.FName);
                         });

// A secret of any length is masked: a pattern that backtracks runs out of
// stack on long values and would then hand the whole text to the log as it is.
// Each secret is its piece repeated; no text around it holds a "Z".
struct TLongSecretCase
{
    const char* FName;
    QString FText;  // "<secret>" stands for the secret
    QString FMasked;
    QString FPiece;
};

void PrintTo(const TLongSecretCase& row, std::ostream* out)
{
    *out << row.FName;
}

const TLongSecretCase cLongSecretCases[] = {
    {"json_string_member", QStringLiteral(R"({"pw":"<secret>","device_tp_cd":"03"})"),
     QStringLiteral(R"({"pw":"***","device_tp_cd":"03"})"), QStringLiteral("Zq9x7")},
    {"json_escaped_member", QStringLiteral(R"({"cert_no":"<secret>","n":1})"),
     QStringLiteral(R"({"cert_no":"***","n":1})"), QStringLiteral(R"(Z\"\/)")},
    {"json_member_beside_a_link", QStringLiteral(R"({"pw":"<secret>","url":"https://h/?otsAccessToken=abc"})"),
     QStringLiteral(R"({"pw":"***","url":"https://h/?otsAccessToken=***"})"), QStringLiteral("Zq9x7")},
    {"query_string_token", QStringLiteral("https://h/?home=Y&otsAccessToken=<secret>&z=1"),
     QStringLiteral("https://h/?home=Y&otsAccessToken=***&z=1"), QStringLiteral("Zq9-.")},
    {"bearer_word", QStringLiteral("Authorization:Bearer <secret>\r\nHost: h"),
     QStringLiteral("Authorization:Bearer ***\r\nHost: h"), QStringLiteral("Zq9-.")},
    {"address_password", QStringLiteral("https://shop:<secret>@s.example:443/o2o"),
     QStringLiteral("https://***@s.example:443/o2o"), QStringLiteral("Zq9x7")},
};

class LongSecretMaskTest : public ::testing::TestWithParam<std::tuple<TLongSecretCase, int>>
{
};

TEST_P(LongSecretMaskTest, IsMaskedWithTheTextAroundItKept)
{
    const auto& [row, length] = GetParam();
    QString text = row.FText;
    text.replace(QStringLiteral("<secret>"), row.FPiece.repeated(length / row.FPiece.size()));
    const QString masked = fnMaskSecrets(text);
    // Compared whole but not printed whole: a failure shows where it starts.
    EXPECT_FALSE(masked.contains(QLatin1Char('Z'))) << masked.left(120).toStdString();
    EXPECT_TRUE(masked == row.FMasked) << masked.size() << " characters: " << masked.left(120).toStdString();
}

INSTANTIATE_TEST_SUITE_P(Lengths, LongSecretMaskTest,
                         ::testing::Combine(::testing::ValuesIn(cLongSecretCases),
                                            ::testing::Values(100, 20'000, 30'000, 200'000)),
                         [](const ::testing::TestParamInfo<std::tuple<TLongSecretCase, int>>& info) {
                             return std::string(std::get<0>(info.param).FName) + "_" +
                                    std::to_string(std::get<1>(info.param));
                         });

TEST(SecretMask, ANewTokenIsMaskedAndTheOldOneNoLonger)
{
    gAccessToken.prSet(QStringLiteral("first"));
    EXPECT_EQ(fnMaskSecrets(QStringLiteral("first second")), QStringLiteral("*** second"));
    gAccessToken.prSet(QStringLiteral("second"));
    EXPECT_EQ(fnMaskSecrets(QStringLiteral("first second")), QStringLiteral("first ***"));
    gAccessToken.prSet(QString());
    EXPECT_EQ(fnMaskSecrets(QStringLiteral("first second")), QStringLiteral("first second"));
}

} // namespace
