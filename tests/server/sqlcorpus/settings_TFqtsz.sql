-- shop-wide parameters
-- expect: query
select * from Sys_Setup
GO
-- reminder settings, birthdays 3 days ahead
-- expect: exec
update Sys_Setup set Birthday=-1,UpDay=3,Everyday=-1,Telephone=0,SMS_Tx=-1
GO
-- reminder settings, everything off
-- expect: exec
update Sys_Setup set Birthday=0,UpDay=0,Everyday=0,Telephone=0,SMS_Tx=0
GO
-- consumption settings
-- expect: exec
update Sys_Setup set ModMoney=0,MinusStock=0,AddConsume=-1,Decimal_Digits=2,Clear_Member=0,Only_Brush=0,Use_ID=0,BlurQuery=-1,Show_Date=0,Int_Consume=-1,Integral=100,jckxz=2
GO
-- member lookup conditions
-- expect: exec
update Sys_Setup set SelectTJ='11110001',BlurQuery=-1
GO
-- member lookup conditions, fuzzy off, none chosen
-- expect: exec
update Sys_Setup set SelectTJ='00000000',BlurQuery=0
GO
-- IC-card settings with a password
-- expect: exec
update Sys_Setup set IC=-1,IC_LX=0,IC_DK=3,IC_MM='7a1c5e0f93b2d6'
GO
-- IC-card settings without a password
-- expect: exec
update Sys_Setup set IC=0,IC_LX=1,IC_DK=0,IC_MM=''
GO
