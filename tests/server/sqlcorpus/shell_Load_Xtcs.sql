-- switch off special prices whose last day has passed
-- expect: exec
update Goods set Price_State=0,Special_offer=0 where Date_Time2<'2026-12-01' and Price_State=-1
GO
-- switch off double points whose end day has passed
-- expect: exec
update Integral set Diploid=0 where DateTime2<'2026-12-01' and Diploid=-1
GO
-- load shop-wide parameters
-- expect: query
 select Use_ID,Birthday,UpDay,Everyday,BlurQuery,Only_Brush,Int_Consume,ModMoney,Decimal_Digits,AddConsume,Clear_Member, Telephone,Integral,MinusStock,SelectTJ,SMS_TX,IC,IC_LX,IC_DK,IC_MM,jckxz from Sys_Setup
GO
-- load points rules
-- expect: query
select Formula,UseIntegral,Integral,Diploid,DateTime1,Integral_Mod,Djq_jf from Integral
GO
