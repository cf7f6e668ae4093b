-- exchangeable goods
-- expect: query
select G_id,G_Name,E_Integral,S_Amount,Cost_Price,G_Bz from Goods where G_State=1 and Exchange_State=1
GO
-- exchangeable goods matching the search text
-- expect: query
select G_id,G_Name,E_Integral,S_Amount,Cost_Price,G_Bz from Goods where G_State=1 and Exchange_State=1 and (G_id like '%毛巾%' or G_Name like '%毛巾%' or G_Shorthand like '%毛巾%')
GO
-- member values for the exchange text message
-- expect: query
select M_ID,M_Name,M_Integral,M_Money,M_Consume,M_Tel from Member where M_ID='00012'
GO
