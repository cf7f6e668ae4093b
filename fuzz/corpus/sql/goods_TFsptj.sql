-- level prices of a goods
-- expect: query
select C_R_Name,Grade_Rebate.G_ID,DJ_Rebate,DJ_Price,G_Name,S_Price,id,dj_zt from Grade_Rebate,Goods where Goods.G_id=Grade_Rebate.G_id and Grade_Rebate.G_ID='00003'
GO
-- every level when the goods has no level prices
-- expect: query
select * from Rebate_Card
GO
