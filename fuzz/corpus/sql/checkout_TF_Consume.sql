-- member lookup, exact match (fuzzy off or swipe only)
-- expect: query
 select M_id,Use_ID,M_Name,Add_Data,C_R_Name,C_B_Name,C_D_Name,M_Integral,M_Introducer,M_Money,M_Consume,M_Degree,M_Pass,AutoUp,M_State,End_Data,M_Sex,BirState,M_Birthday,M_Tel,M_Credentials,M_Address,M_Bz,Remain_Money,OpenID,NickName from Member where M_id='00012' or Use_ID='00012'
GO
-- member lookup, fuzzy with all eight fields
-- expect: query
 select M_id,Use_ID,M_Name,Add_Data,C_R_Name,C_B_Name,C_D_Name,M_Integral,M_Introducer,M_Money,M_Consume,M_Degree,M_Pass,AutoUp,M_State,End_Data,M_Sex,BirState,M_Birthday,M_Tel,M_Credentials,M_Address,M_Bz,Remain_Money,OpenID,NickName from Member  where  M_id like '%O''Brien%' or M_Name like '%O''Brien%' or M_Shorthand like '%O''Brien%' or M_Tel like '%O''Brien%' or M_Credentials like '%O''Brien%' or M_Address like '%O''Brien%' or M_Bz like '%O''Brien%' or Use_ID like '%O''Brien%'
GO
-- member lookup, fuzzy with card number, name and phone
-- expect: query
 select M_id,Use_ID,M_Name,Add_Data,C_R_Name,C_B_Name,C_D_Name,M_Integral,M_Introducer,M_Money,M_Consume,M_Degree,M_Pass,AutoUp,M_State,End_Data,M_Sex,BirState,M_Birthday,M_Tel,M_Credentials,M_Address,M_Bz,Remain_Money,OpenID,NickName from Member  where  M_id like '%张%' or M_Name like '%张%' or M_Tel like '%张%'
GO
-- member lookup, fuzzy with no field chosen: every member
-- expect: query
 select M_id,Use_ID,M_Name,Add_Data,C_R_Name,C_B_Name,C_D_Name,M_Integral,M_Introducer,M_Money,M_Consume,M_Degree,M_Pass,AutoUp,M_State,End_Data,M_Sex,BirState,M_Birthday,M_Tel,M_Credentials,M_Address,M_Bz,Remain_Money,OpenID,NickName from Member 
GO
-- member lookup, fuzzy without field settings
-- expect: query
 select M_id,Use_ID,M_Name,Add_Data,C_R_Name,C_B_Name,C_D_Name,M_Integral,M_Introducer,M_Money,M_Consume,M_Degree,M_Pass,AutoUp,M_State,End_Data,M_Sex,BirState,M_Birthday,M_Tel,M_Credentials,M_Address,M_Bz,Remain_Money,OpenID,NickName from Member  where M_id like '%张%' or M_Name like '%张%' or M_Shorthand like '%张%'
GO
-- member lookup by a sub-card number
-- expect: query
select M_id,C_M_ID from Child_Member where C_M_ID = '0001201'
GO
-- reload the main card found through a sub-card
-- expect: query
 select M_id,Use_ID,M_Name,Add_Data,C_R_Name,C_B_Name,C_D_Name,M_Integral,M_Introducer,M_Money,M_Consume,M_Degree,M_Pass,AutoUp,M_State,End_Data,M_Sex,BirState,M_Birthday,M_Tel,M_Credentials,M_Address,M_Bz,Remain_Money,OpenID,NickName from Member  where M_id = '00012'
GO
-- member level rate
-- expect: query
select C_Rebate from Rebate_Card where C_R_Name='金卡会员'
GO
-- member photo
-- expect: query
select M_Picture from Member where M_id='00012'
GO
-- consumption history
-- expect: query
select Consume_id,Date_Time,M_id,Consume_Money,U_Name,R_Integral,R_Money,Cash,Reserve,Credit_Card,Debt,Integral,Consume_BZ,Consume_Degree,EraseMoney,FK_Djq,FK_Zfb,FK_Wx,FK_Qt,C_Gd from M_Consume  where M_id='00012' and del_zt=0  order by Date_Time desc
GO
-- consumption history of the walk-in customer: today only
-- expect: query
select Consume_id,Date_Time,M_id,Consume_Money,U_Name,R_Integral,R_Money,Cash,Reserve,Credit_Card,Debt,Integral,Consume_BZ,Consume_Degree,EraseMoney,FK_Djq,FK_Zfb,FK_Wx,FK_Qt,C_Gd from M_Consume  where M_id='88888888' and del_zt=0  and left(Date_Time,10)='2026-12-01' order by Date_Time desc
GO
-- recharge history
-- expect: query
select M_Money.id,M_Money.M_id,Money_State,M_Money.M_Money,Preferential_Money,M_Money.M_Degree,Money_Bz,Money_DateTime,M_Money.U_Name,M_Money.Integral from M_Money where M_id='00012' order by Money_DateTime desc
GO
-- reminders of the member
-- expect: query
select * from M_Remind where M_id='00012'
GO
-- exchanged gifts of the member
-- expect: query
select ExchangeGoods.id,ExchangeGoods.G_id,G_Name,Date_Time,Exchange_Amount,Exchange_Integral,Exchange_Bz from ExchangeGoods,Goods where ExchangeGoods.G_id=Goods.G_id and M_id='00012' order by Date_Time desc
GO
-- goods lines of a return bill
-- expect: query
select id,StockChange.G_id,G_Name,Price,Amount_IN as sl,Rebate,Consume_id,Price*Rebate as zhj,Member_Price*Amount_IN as zje,Member_Price from StockChange,Goods where StockChange.G_id=Goods.G_id and State=3 and Consume_id='20261201101532001'
GO
-- goods lines of a sale bill
-- expect: query
select id,StockChange.G_id,G_Name,Price,Amount_OUT as sl,Rebate,Consume_id,Price*Rebate as zhj,Member_Price*Amount_OUT as zje,Member_Price from StockChange,Goods where StockChange.G_id=Goods.G_id and State=2 and Consume_id='20261201101532002'
GO
-- spending per point of the member level
-- expect: query
select jfje from Rebate_Card where C_R_Name='金卡会员'
GO
-- reload the member after a sale
-- expect: query
 select M_id,Use_ID,M_Name,Add_Data,C_R_Name,C_B_Name,C_D_Name,M_Integral,M_Introducer,M_Money,M_Consume,M_Degree,M_Pass,AutoUp,M_State,End_Data,M_Sex,BirState,M_Birthday,M_Tel,M_Credentials,M_Address,M_Bz,Remain_Money,OpenID,NickName from Member  where M_id='00012'
GO
-- lines of a held order
-- expect: query
 select StockChange.G_id,G_Name,G_Unit,Price,Amount_OUT,Rebate,Member_Price,G_Integral,Special_Goods,Cost_Price,Stock_State,Jssp_Kssj,Jssp_Jssj,S_G_Unit,Jssp_Zt,Jssp_Je from StockChange,Goods where StockChange.G_id=Goods.G_id and Consume_id='20261201094500003'
GO
-- count-card consumptions of the member today
-- expect: query
select count(Consume_Degree) as Consume_Degree from M_Consume where M_id='00012' and Consume_Degree>0 and left(Date_Time,10)='2026-12-01'
GO
-- recharge: stored-value card type
-- expect: query
select C_Bz,C_Percent from Bank_Card where C_B_Name='储值优惠卡'
GO
-- recharge: count-card type
-- expect: query
select C_Bz,C_Expenditure,C_Degree from Degree_Card where C_D_Name='洗车十次卡'
GO
-- delete a reminder
-- expect: exec
delete from M_Remind where id=23
GO
-- today's reminders of the member
-- expect: query
select 0 as id,M_id,4 as Remind_Type,'公历'+M_Birthday as Remind_bz,'会员生日提前3天提醒' as Remind_Content from Member where M_id='00012' and BirState=0 and M_Birthday<>'' and M_Birthday>='12-01' and M_Birthday<='12-04' union all select 0 as id,M_id,4 as Remind_Type,'农历'+M_Birthday as Remind_bz,'会员生日提前3天提醒' as Remind_Content from Member where M_id='00012' and BirState=1 and M_Birthday<>'' and M_Birthday>='10-22' and M_Birthday<='10-25' union all select id,M_id,Remind_Type,Remind_bz,Remind_Content from M_Remind where M_id='00012' and Remind_Type=0 and left(Remind_DateTime,10)='2026-12-01' union all select id,M_id,Remind_Type,Remind_bz,Remind_Content from M_Remind where M_id='00012' and Remind_Type=1 union all select id,M_id,Remind_Type,Remind_bz,Remind_Content from M_Remind where M_id='00012' and Remind_Type=2 and left(Remind_DateTime,2)='01' union all select id,M_id,Remind_Type,Remind_bz,Remind_Content from M_Remind where M_id='00012' and Remind_Type=3 and left(Remind_DateTime,5)='12-01'
GO
-- member lookup, fuzzy without field settings, full-width letters of both cases
-- expect: query
 select M_id,Use_ID,M_Name,M_Money,M_Consume,M_Tel from Member  where M_id like '%ＺＨＡＮＧ%' or M_Name like '%ＺＨＡＮＧ%' or M_Shorthand like '%ＺＨＡＮＧ%'
GO
-- member lookup, fuzzy without field settings, full-width lower case
-- expect: query
 select M_id,Use_ID,M_Name,M_Money,M_Consume,M_Tel from Member  where M_id like '%ｚｈａｎｇ%' or M_Name like '%ｚｈａｎｇ%' or M_Shorthand like '%ｚｈａｎｇ%'
GO
-- member lookup, fuzzy without field settings, two characters outside the Basic Multilingual Plane
-- expect: query
 select M_id,Use_ID,M_Name,M_Money,M_Consume,M_Tel from Member  where M_id like '%𠀀𠀁%' or M_Name like '%𠀀𠀁%' or M_Shorthand like '%𠀀𠀁%'
GO
-- member lookup, fuzzy without field settings, mixed case with a quote
-- expect: query
 select M_id,Use_ID,M_Name,M_Money,M_Consume,M_Tel from Member  where M_id like '%O''bRIEN%' or M_Name like '%O''bRIEN%' or M_Shorthand like '%O''bRIEN%'
GO
-- member lookup, fuzzy without field settings, a backslash
-- expect: query
 select M_id,Use_ID,M_Name,M_Money,M_Consume,M_Tel from Member  where M_id like '%\王%' or M_Name like '%\王%' or M_Shorthand like '%\王%'
GO
