#include "ui/FormBuilder.h"
#include "ui/MainWindow.h"

namespace lunvex {

namespace {

using K = ControlKind;

constexpr FontSpec kKaiTi16Bold{"楷体", 16, true};
constexpr FontSpec kSystem12Bold{nullptr, 12, true};
constexpr FontSpec kSystem12{nullptr, 12, false};
constexpr FontSpec kSystem14Bold{nullptr, 14, true};
constexpr FontSpec kCaptchaCell{"微软雅黑", 19, true};

// Shared by the unfinished and the completed order lists, so a change here alters both. The widths
// add up to 720, which fits the lists' 728 pixels.
const std::vector<ItemSpec> kOrderColumns{
    {"订单号", 60}, {"订单日期", 90},  {"车次", 50},     {"出发站", 80},   {"到达站", 80},
    {"乘客", 60},   {"车票信息", 120}, {"车票数量", 60}, {"车票金额", 60}, {"可否取消", 60},
};

// The group box ends at 8 + 248 = 256, where the tab control starts, so widening one means moving
// the other. The contact list's columns add up to 550 against a width of 255, so they do not all
// show at once.
std::vector<ControlSpec> AccountPanel() {
    return {
        {"分组框1", K::GroupBox, "", 8, 8, 248, 504, "12306信息"},
        {"透明标签1", K::TransparentLabel, "分组框1", 25, 32, 64, 24, "12306帐号："},
        {"编辑框1", K::EditBox, "分组框1", 102, 32, 128, 24},
        {"透明标签2", K::TransparentLabel, "分组框1", 25, 82, 66, 24, "12306密码："},
        {"编辑框2", K::EditBox, "分组框1", 103, 82, 128, 24, "", {}, kPassword},
        {"超级按钮1", K::Button, "分组框1", 80, 128, 96, 32, "登录12306", kKaiTi16Bold},
        {"透明标签3", K::TransparentLabel, "分组框1", 7, 183, 80, 16, "常用联系人"},
        {"超级列表框1",
         K::ListView,
         "分组框1",
         -7,
         200,
         255,
         296,
         "",
         {},
         0,
         {{"序号", 40},
          {"姓名", 80},
          {"性别", 40},
          {"乘客类型", 80},
          {"证件类型", 60},
          {"证件号", 150},
          {"手机号", 100}}},
        {"高级选择夹1", K::TabControl, "", 256, 16, 824, 496, "", kSystem12Bold},
    };
}

// The picture comes before the cells so that the upper four, its siblings, lie over it. The lower
// four are its children and count from its corner at 1, 1: 透明标签11 at 0, 148 stands at 1, 149 in
// 外形框1. The picture ends at 1 + 255 = 256, where the buttons begin.
std::vector<ControlSpec> CaptchaPanel() {
    const unsigned cell = kCentered;
    return {
        {"外形框1", K::ShapeBox, "", 296, 96, 416, 296, "", {}, kHidden},
        {"图片框1", K::PictureBox, "外形框1", 1, 1, 402, 255},
        {"透明标签7", K::TransparentLabel, "外形框1", 0, 45, 97, 99, "", kCaptchaCell, cell},
        {"透明标签8", K::TransparentLabel, "外形框1", 102, 53, 97, 99, "", kCaptchaCell, cell},
        {"透明标签9", K::TransparentLabel, "外形框1", 202, 53, 97, 99, "", kCaptchaCell, cell},
        {"透明标签10", K::TransparentLabel, "外形框1", 303, 53, 97, 99, "", kCaptchaCell, cell},
        {"透明标签11", K::TransparentLabel, "图片框1", 0, 148, 97, 99, "", kCaptchaCell, cell},
        {"透明标签12", K::TransparentLabel, "图片框1", 102, 145, 97, 99, "", kCaptchaCell, cell},
        {"透明标签13", K::TransparentLabel, "图片框1", 202, 150, 97, 99, "", kCaptchaCell, cell},
        {"透明标签14", K::TransparentLabel, "图片框1", 302, 150, 100, 89, "", kCaptchaCell, cell},
        {"超级按钮2", K::Button, "外形框1", 92, 256, 80, 32, "刷新验证码", kSystem14Bold},
        {"超级按钮3", K::Button, "外形框1", 208, 256, 80, 32, "确认登录", kSystem14Bold},
    };
}

// Each station edit box lies over the text area of its combo box, so the combo box comes first.
std::vector<ControlSpec> QueryPage() {
    // Each edit box stops short of its combo box's right end, which leaves the arrow reachable:
    // 267 + 84 = 351 against 268 + 101 = 369 leaves 18 pixels. The two ticket radio buttons share
    // a parent, so Qt keeps only one of them checked.
    return {
        {"透明标签4", K::TransparentLabel, "高级选择夹1", 21, 47, 57, 24, "出发时间："},
        {"日期框1", K::DatePicker, "高级选择夹1", 85, 48, 112, 24},
        {"透明标签5", K::TransparentLabel, "高级选择夹1", 218, 48, 48, 24, "出发站："},
        {"组合框1", K::ComboBox, "高级选择夹1", 268, 48, 101, 25},
        {"编辑框3", K::EditBox, "高级选择夹1", 267, 46, 84, 24},
        {"透明标签6", K::TransparentLabel, "高级选择夹1", 394, 48, 48, 24, "到达站："},
        {"组合框2", K::ComboBox, "高级选择夹1", 449, 48, 101, 20},
        {"编辑框4", K::EditBox, "高级选择夹1", 444, 46, 88, 24},
        {"单选框1", K::RadioBox, "高级选择夹1", 568, 32, 56, 24, "成人票", {}, kChecked},
        {"单选框2", K::RadioBox, "高级选择夹1", 568, 64, 56, 24, "学生票"},
        {"超级按钮4",
         K::Button,
         "高级选择夹1",
         646,
         38,
         58,
         45,
         "车票\r\n查询",
         {"新宋体", 19, true}},
        {"分组框2", K::GroupBox, "高级选择夹1", 2, 88, 814, 408, "列车查询结果"},
        {"高级表格1", K::Grid, "分组框2", 1, 18, 813, 383},
    };
}

std::vector<ControlSpec> GrabPage() {
    return {
        {"分组框3", K::GroupBox, "高级选择夹1", 22, 32, 720, 240, "当前抢票列表"},
        // Its columns are the grab list's own (GrabListTableModel).
        {"超级列表框2", K::ModelListView, "分组框3", 0, 16, 720, 224},
        // The log's frame, the log and the settings frame end on the page's bottom line (494 on
        // the tab): a pixel or two lower and their borders and the picture were cut.
        {"分组框4", K::GroupBox, "高级选择夹1", 22, 273, 352, 221, "抢票信息记录"},
        {"透明标签20", K::TransparentLabel, "分组框4", 238, 176, 105, 40, "尝试次数：",
         kSystem12Bold},
        {"编辑框5", K::LogBox, "高级选择夹1", 24, 287, 214, 207, "", kSystem12},
        {"超级按钮5", K::Button, "高级选择夹1", 240, 300, 89, 32, "开始抢票", kKaiTi16Bold},
        {"超级按钮6", K::Button, "高级选择夹1", 240, 363, 89, 32, "停止抢票", kKaiTi16Bold},
        {"分组框5", K::GroupBox, "高级选择夹1", 398, 274, 344, 220, "抢票设置"},
        {"图片框2", K::PictureBox, "分组框5", 0, 14, 344, 206},
    };
}

// 分组框7 starts hidden together with its children, so showing it alone reveals the payment choices
// and the QR frame. No payment method is checked at the start, unlike the ticket type on the query
// page.
std::vector<ControlSpec> UnfinishedOrdersPage() {
    return {
        {"分组框6", K::GroupBox, "高级选择夹1", 0, 32, 728, 144, "当前未完成订单列表"},
        {"超级列表框3", K::ListView, "分组框6", 0, 16, 728, 128, "", {}, 0, kOrderColumns},
        {"透明标签17", K::TransparentLabel, "高级选择夹1", 15, 183, 135, 32, "订单支付剩余时间：",
         kSystem14Bold},
        {"标签1", K::Label, "高级选择夹1", 151, 180, 93, 40, "0分0秒", {"黑体", 16, true}},
        {"时钟2", K::Timer, "高级选择夹1", 252, 188, 40, 24},
        {"超级按钮7", K::Button, "高级选择夹1", 359, 183, 89, 32, "取消订单", kKaiTi16Bold},
        {"超级按钮8", K::Button, "高级选择夹1", 506, 183, 89, 32, "支付订单", kKaiTi16Bold},
        {"分组框7", K::GroupBox, "高级选择夹1", 5, 232, 712, 256, "订单支付", {}, kHidden},
        {"透明标签15", K::TransparentLabel, "分组框7", 8, 28, 144, 32, "请选择支付方式",
         kSystem14Bold},
        {"单选框3", K::RadioBox, "分组框7", 43, 80, 136, 24, "微信支付"},
        {"单选框4", K::RadioBox, "分组框7", 44, 120, 136, 24, "支付宝支付"},
        {"单选框5", K::RadioBox, "分组框7", 44, 158, 136, 24, "银行卡支付"},
        {"透明标签16", K::TransparentLabel, "分组框7", 412, 6, 109, 32, "支付二维码",
         kSystem14Bold},
        {"分组框8", K::GroupBox, "分组框7", 428, 32, 280, 205, ""},
    };
}

// 超级按钮9 belongs to the tab page but lies over 分组框9, so it comes after it. It ends at 67 + 32 = 99,
// above the order list, which starts at 40 + 72 = 112.
std::vector<ControlSpec> CompletedOrdersPage() {
    return {
        {"分组框9", K::GroupBox, "高级选择夹1", 0, 40, 728, 448, "当前未完成订单列表"},
        {"透明标签18", K::TransparentLabel, "分组框9", 32, 32, 57, 24, "起始时间："},
        {"日期框3", K::DatePicker, "分组框9", 99, 33, 112, 24},
        {"透明标签19", K::TransparentLabel, "分组框9", 256, 32, 57, 24, "结束时间："},
        {"日期框4", K::DatePicker, "分组框9", 323, 33, 112, 24},
        {"超级列表框4", K::ListView, "分组框9", 0, 72, 728, 368, "", {}, 0, kOrderColumns},
        {"超级按钮9", K::Button, "高级选择夹1", 481, 67, 89, 32, "查询订单", kKaiTi16Bold},
    };
}

std::vector<ControlSpec> InvisibleHelpers() {
    return {
        {"日期框2", K::DatePicker, "", 672, 0, 80, 16, "", {}, kHidden},
        {"时钟1", K::Timer, "", 608, 0, 32, 16},
    };
}

}  // namespace

void MainWindow::BuildForm() {
    setWindowTitle(QStringLiteral("Lunvex 当前版本：V2.0") + DemoMark());
    setGeometry(50, 50, 1088, 542);
    formPage_->resize(1088, 542);

    FormBuilder form(*formPage_);
    form.Build(AccountPanel());
    form.AddTabPage("高级选择夹1", "火车票查询 ", "12306火车票查询页面", QueryPage());
    form.AddTabPage("高级选择夹1", " 车票预定 ", "这里进行车票购买操作", GrabPage());
    form.AddTabPage("高级选择夹1", "未完成订单", "这里显示未完成订单以及订单支付",
                    UnfinishedOrdersPage());
    form.AddTabPage("高级选择夹1", "已完成订单", "这里查询已完成订单", CompletedOrdersPage());
    form.Build(CaptchaPanel());
    form.Build(InvisibleHelpers());
}

}  // namespace lunvex
