-- bills with member text
-- expect: query
 select Consume_id,Date_Time,M_Consume.M_id,M_name,Consume_Money,M_Consume.U_Name,R_Integral,R_Money,Cash,Reserve, FK_Djq, FK_Zfb, FK_Wx, FK_Qt, M_Consume.C_Name,Credit_Card,Debt,Integral,Consume_BZ,Consume_Degree,EraseMoney,Chain_IC from M_Consume,Member where M_Consume.M_id=Member.M_id and del_zt=0 and left(Date_Time,10)>='2026-11-01' and left(Date_Time,10)<='2026-12-01' and (M_Consume.M_id like '%O''Brien%' or M_name like '%O''Brien%' or M_Shorthand like '%O''Brien%' or C_M_ID like '%O''Brien%') order by Date_Time desc
GO
-- bills without member text
-- expect: query
 select Consume_id,Date_Time,M_Consume.M_id,M_name,Consume_Money,M_Consume.U_Name,R_Integral,R_Money,Cash,Reserve, FK_Djq, FK_Zfb, FK_Wx, FK_Qt, M_Consume.C_Name,Credit_Card,Debt,Integral,Consume_BZ,Consume_Degree,EraseMoney,Chain_IC from M_Consume,Member where M_Consume.M_id=Member.M_id and del_zt=0 and left(Date_Time,10)>='2026-11-01' and left(Date_Time,10)<='2026-12-01' order by Date_Time desc
GO
-- bills, advanced query with every picker chosen, return bills
-- expect: query
 select Consume_id,Date_Time,M_Consume.M_id,M_name,Consume_Money,M_Consume.U_Name,R_Integral,R_Money,Cash,Reserve, FK_Djq, FK_Zfb, FK_Wx, FK_Qt, M_Consume.C_Name,Credit_Card,Debt,Integral,Consume_BZ,Consume_Degree,EraseMoney,Chain_IC from M_Consume,Member where M_Consume.M_id=Member.M_id and del_zt=0 and left(Date_Time,10)>='2026-11-15' and left(Date_Time,10)<='2026-12-01' and C_R_Name='金卡会员' and C_B_Name='储值优惠卡' and C_D_Name='洗车十次卡' and M_Consume.U_Name='李收银' and Consume_Money<0 and M_Consume.c_name='城东分店' order by Date_Time desc
GO
-- bills, advanced query, held bills only
-- expect: query
 select Consume_id,Date_Time,M_Consume.M_id,M_name,Consume_Money,M_Consume.U_Name,R_Integral,R_Money,Cash,Reserve, FK_Djq, FK_Zfb, FK_Wx, FK_Qt, M_Consume.C_Name,Credit_Card,Debt,Integral,Consume_BZ,Consume_Degree,EraseMoney,Chain_IC from M_Consume,Member where M_Consume.M_id=Member.M_id and del_zt=0 and left(Date_Time,10)>='2026-11-01' and left(Date_Time,10)<='2026-12-01' and Debt>0 order by Date_Time desc
GO
-- bills, advanced query, sale bills only
-- expect: query
 select Consume_id,Date_Time,M_Consume.M_id,M_name,Consume_Money,M_Consume.U_Name,R_Integral,R_Money,Cash,Reserve, FK_Djq, FK_Zfb, FK_Wx, FK_Qt, M_Consume.C_Name,Credit_Card,Debt,Integral,Consume_BZ,Consume_Degree,EraseMoney,Chain_IC from M_Consume,Member where M_Consume.M_id=Member.M_id and del_zt=0 and left(Date_Time,10)>='2026-11-01' and left(Date_Time,10)<='2026-12-01' and Consume_Money>=0 order by Date_Time desc
GO
-- bills, advanced query, bills not held, all pickers on all
-- expect: query
 select Consume_id,Date_Time,M_Consume.M_id,M_name,Consume_Money,M_Consume.U_Name,R_Integral,R_Money,Cash,Reserve, FK_Djq, FK_Zfb, FK_Wx, FK_Qt, M_Consume.C_Name,Credit_Card,Debt,Integral,Consume_BZ,Consume_Degree,EraseMoney,Chain_IC from M_Consume,Member where M_Consume.M_id=Member.M_id and del_zt=0 and left(Date_Time,10)>='2026-11-01' and left(Date_Time,10)<='2026-12-01' and Debt=0 order by Date_Time desc
GO
-- lines of a return bill
-- expect: query
select id,StockChange.G_id,G_Name,Price,Amount_IN as sl,Rebate,Consume_id,Price*Rebate as zhj,Member_Price*Amount_IN as zje,Member_Price from StockChange,Goods where StockChange.G_id=Goods.G_id and State=3 and Consume_id='20261201101532001'
GO
-- lines of a sale bill
-- expect: query
select id,StockChange.G_id,G_Name,Price,Amount_OUT as sl,Rebate,Consume_id,Price*Rebate as zhj,Member_Price*Amount_OUT as zje,Member_Price from StockChange,Goods where StockChange.G_id=Goods.G_id and State=2 and Consume_id='20261201101532002'
GO
-- goods lines, member, goods and branch filters
-- expect: query
 select id,StockChange.G_id,G_Name,Price,Amount_OUT as sl,Rebate,Date_Time,Chain_IC,G_TM,Consume_id,Price*Rebate as zhj,Member_Price*Amount_OUT as zje,StockChange.M_id,M_name,Member_Price,StockChange.C_Name,Profit*Amount_OUT as zcb,Member_Price*Amount_OUT-Profit*Amount_OUT as lr from StockChange,Goods,Member where StockChange.G_id=Goods.G_id and StockChange.M_id=Member.M_id and State=2 and left(Date_Time,10)>='2026-11-01' and left(Date_Time,10)<='2026-12-01' and (StockChange.M_id like '%张%' or M_name like '%张%' or M_Shorthand like '%张%') and (StockChange.G_id like '%O''Reilly%' or G_Name like '%O''Reilly%' or G_Shorthand like '%O''Reilly%' or G_TM like '%O''Reilly%') and StockChange.C_Name='城东分店' union all select id,StockChange.G_id,G_Name,Price,-Amount_IN as sl,Rebate,Date_Time,Chain_IC,G_TM,Consume_id,Price*Rebate as zhj,-Member_Price*Amount_IN as zje,StockChange.M_id,M_name,Member_Price,StockChange.C_Name,-Profit*Amount_IN as zcb,-(Member_Price*Amount_IN-Profit*Amount_IN) as lr from StockChange,Goods,Member where StockChange.G_id=Goods.G_id and StockChange.M_id=Member.M_id and State=3 and left(Date_Time,10)>='2026-11-01' and left(Date_Time,10)<='2026-12-01' and (StockChange.M_id like '%张%' or M_name like '%张%' or M_Shorthand like '%张%') and (StockChange.G_id like '%O''Reilly%' or G_Name like '%O''Reilly%' or G_Shorthand like '%O''Reilly%' or G_TM like '%O''Reilly%') and StockChange.C_Name='城东分店'
GO
-- goods lines, dates only
-- expect: query
 select id,StockChange.G_id,G_Name,Price,Amount_OUT as sl,Rebate,Date_Time,Chain_IC,G_TM,Consume_id,Price*Rebate as zhj,Member_Price*Amount_OUT as zje,StockChange.M_id,M_name,Member_Price,StockChange.C_Name,Profit*Amount_OUT as zcb,Member_Price*Amount_OUT-Profit*Amount_OUT as lr from StockChange,Goods,Member where StockChange.G_id=Goods.G_id and StockChange.M_id=Member.M_id and State=2 and left(Date_Time,10)>='2026-11-01' and left(Date_Time,10)<='2026-12-01' union all select id,StockChange.G_id,G_Name,Price,-Amount_IN as sl,Rebate,Date_Time,Chain_IC,G_TM,Consume_id,Price*Rebate as zhj,-Member_Price*Amount_IN as zje,StockChange.M_id,M_name,Member_Price,StockChange.C_Name,-Profit*Amount_IN as zcb,-(Member_Price*Amount_IN-Profit*Amount_IN) as lr from StockChange,Goods,Member where StockChange.G_id=Goods.G_id and StockChange.M_id=Member.M_id and State=3 and left(Date_Time,10)>='2026-11-01' and left(Date_Time,10)<='2026-12-01'
GO
-- ranking with member text and branch
-- expect: query
 select M_Consume.M_id,M_name,sum(Consume_Money) as zje,sum(Consume_Degree) as xfcs,count(*) as cs from M_Consume,Member where M_Consume.M_id=Member.M_id and del_zt=0 and left(Date_Time,10)>='2026-11-01' and left(Date_Time,10)<='2026-12-01' and (M_Consume.M_id like '%张%' or M_name like '%张%' or M_Shorthand like '%张%') and M_Consume.c_name='城东分店' group by M_Consume.M_id,M_name
GO
-- ranking, dates only
-- expect: query
 select M_Consume.M_id,M_name,sum(Consume_Money) as zje,sum(Consume_Degree) as xfcs,count(*) as cs from M_Consume,Member where M_Consume.M_id=Member.M_id and del_zt=0 and left(Date_Time,10)>='2000-01-01' and left(Date_Time,10)<='2026-12-01' group by M_Consume.M_id,M_name
GO
