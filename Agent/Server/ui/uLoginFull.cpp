/*
 * Fills the boss-site popup with a two-line headline and two hint lines for when every permitted
 * device is signed in.
 */
#include "uLoginFull.h"

TfrmLoginFull::TfrmLoginFull(QWidget* owner)
    : TfrmBossSitePopUp(owner)
{
    prSetLines({QStringLiteral("현재 모든 인원이 접속하여 "), QStringLiteral("로그인 불가합니다.")},
               {QStringLiteral("다른 아이디 접속자가 로그아웃 시 접속 가능합니다."),
                QStringLiteral("동시접속 가능 대수 : 주문접수 POS 2대, 주문접수 앱 2대")});
}
