/*
 * Fills the boss-site popup with one headline and two hint lines about five failed login attempts.
 */
#include "uLoginFail.h"

TfrmLoginFail::TfrmLoginFail(QWidget* owner)
    : TfrmBossSitePopUp(owner)
{
    prSetLines({QStringLiteral("로그인 5회 실패하였습니다.")},
               {QStringLiteral("PC에이전트 접속번호는 사장님 웹에서 변경 가능합니다. "),
                QStringLiteral("지속적인 로그인 실패시 고객센터에 문의해 주세요.")});
}
