#include <gtest/gtest.h>

#include <ostream>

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
